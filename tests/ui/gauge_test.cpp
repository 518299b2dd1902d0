// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gauge.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "names/battle_window_names.h"
#include "names/fields.h"
#include "support/game_fixture.h"

namespace velloran {
namespace {

using testing::GameFixture;

// Checks how the health and mana gauge is drawn, when it is redrawn and what its hint says. A
// small model, Expected, computes the colour of each pixel from two bar lengths, and GaugeShows
// compares a whole gauge with it. The first tests call DrawGauge directly to pin down the
// arithmetic and the borders. The later ones open the battle and move the mouse, since mouse
// movement is what triggers drawing there, and then look at the surfaces, hints and error boxes.
const tk::Rgb kBlack{0, 0, 0};
const tk::Rgb kWhite{255, 255, 255};
const tk::Rgb kRed{255, 0, 0};
const tk::Rgb kBlue{0, 0, 255};

// What one pixel of a 90 x 40 gauge must show for bar lengths w and m: the framed
// white gauge, then the framed red bar over rows 0..19, then the framed blue bar
// over rows 20..39, each cut by the right edge and absent when its length is <= 0.
tk::Rgb Expected(int x, int y, int w, int m) {
  // A bar fills 20 rows from top downwards. A length of zero or less covers nothing, and a length
  // above 90 is cut simply because x never goes past 89.
  auto inBar = [&](int length, int top) { return length > 0 && x < length && y >= top && y < top + 20; };
  auto barPixel = [&](int length, int top, tk::Rgb fill) {
    // The border is part of the bar's length: a bar of 45 has its right-hand border at column 44.
    // With a length of 117 that border would be column 116, which is off the gauge.
    const bool edge = x == 0 || x == length - 1 || y == top || y == top + 19;
    return edge ? kBlack : fill;
  };
  // The bars occupy separate rows, so the order of these two tests does not matter. Both must come
  // before the frame, because a bar is painted over the frame where they meet.
  if (inBar(m, 20)) return barPixel(m, 20, kBlue);
  if (inBar(w, 0)) return barPixel(w, 0, kRed);
  const bool frame = x == 0 || x == 89 || y == 0 || y == 39;
  return frame ? kBlack : kWhite;
}

// Compares every pixel; reports the first difference so a failure reads plainly.
::testing::AssertionResult GaugeShows(const tk::Control& gauge, int w, int m) {
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 90; ++x) {
      const std::optional<tk::Rgb> got = gauge.pixel(x, y);
      const tk::Rgb want = Expected(x, y, w, m);
      // A gauge that was never drawn returns no pixel at all, which counts as a difference and not
      // as a match with white.
      if (!got || !(*got == want))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs for w=" << w << " m=" << m;
    }
  return ::testing::AssertionSuccess();
}

// The four texts are put into the sheet as captions; w and m are the expected lengths of the
// health and mana bars. The first member becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct GaugeCase {
  const char* what;
  const char* health;
  const char* maxHealth;
  const char* mana;
  const char* maxMana;
  int w, m;
};
// Readable test names in the runner's output.
void PrintTo(const GaugeCase& c, std::ostream* os) { *os << c.what; }

class GaugeDrawing : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeDrawing, DrawsBothBarsScaledToTheirMaximum) {
  GameFixture game;
  const GaugeCase& c = GetParam();
  GameFixture::fill(game.hero(),
                    {{"Health", c.health}, {"MaxHealth", c.maxHealth}, {"Mana", c.mana}, {"MaxMana", c.maxMana}});
  tk::Control& gauge = game.battle()[BattleWindow::Health];
  // Called directly, without opening the battle, so these cases depend on the captions alone and
  // not on mouse handling.
  DrawGauge(gauge, game.hero());
  EXPECT_TRUE(GaugeShows(gauge, c.w, c.m));
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, GaugeDrawing,
    ::testing::Values(GaugeCase{"half_health_three_quarter_mana", "50", "100", "30", "40", 45, 67},
                      GaugeCase{"one_of_a_hundred_rounds_to_nothing", "1", "100", "40", "40", 0, 90},
                      GaugeCase{"negative_health_draws_no_bar", "-7", "100", "0", "40", -6, 0},
                      GaugeCase{"above_maximum_is_cut_by_the_edge", "130", "100", "60", "40", 117, 135},
                      // 24000000 x 90 stops at 2147483647 before the division.
                      GaugeCase{"product_stops_at_the_32_bit_bound", "24000000", "1000000", "1", "40", 2147, 2},
                      GaugeCase{"negative_product_stops_at_the_bound", "-24000000", "1000000", "1", "40", -2147, 2},
                      GaugeCase{"zero_health_maximum_draws_that_bar_empty", "0", "0", "20", "40", 0, 45},
                      GaugeCase{"zero_mana_maximum_draws_that_bar_empty", "50", "100", "7", "0", 45, 0},
                      GaugeCase{"negative_maximum_flips_the_sign", "-50", "-100", "30", "-40", 45, -67}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

// Spells out a few pixels by hand, so the borders are also checked without the Expected model used
// by the table above.
TEST(Gauge, HalfHealthBarCoversColumnsZeroTo44OfTheTopRows) {
  GameFixture game;
  GameFixture::fill(game.hero(), {{"Health", "50"}, {"MaxHealth", "100"}, {"Mana", "30"}, {"MaxMana", "40"}});
  tk::Control& gauge = game.battle()[BattleWindow::Health];
  DrawGauge(gauge, game.hero());
  EXPECT_EQ(gauge.pixel(1, 1), kRed);
  EXPECT_EQ(gauge.pixel(43, 18), kRed);
  EXPECT_EQ(gauge.pixel(44, 10), kBlack);  // the bar's right-hand border
  EXPECT_EQ(gauge.pixel(45, 10), kWhite);
  EXPECT_EQ(gauge.pixel(10, 19), kBlack);  // the bar's bottom border
  EXPECT_EQ(gauge.pixel(65, 30), kBlue);
  // The mana bar is 67 long: blue up to column 65, its border at 66, and the white gauge from 67.
  EXPECT_EQ(gauge.pixel(66, 30), kBlack);
  EXPECT_EQ(gauge.pixel(67, 30), kWhite);
  EXPECT_EQ(gauge.pixel(89, 30), kBlack);  // the gauge's frame
  // The gauge is 90 wide, so column 90 is the first one outside and has no pixel.
  EXPECT_EQ(gauge.pixel(90, 30), std::nullopt);
}

TEST(Gauge, ALongBarHasNoRightHandBorder) {
  GameFixture game;
  GameFixture::fill(game.hero(), {{"Health", "130"}, {"MaxHealth", "100"}, {"Mana", "0"}, {"MaxMana", "40"}});
  tk::Control& gauge = game.battle()[BattleWindow::Health];
  DrawGauge(gauge, game.hero());
  // Health 130 of 100 gives a length of 117, so the red runs through to column 89 and covers the
  // gauge's own frame there.
  EXPECT_EQ(gauge.pixel(88, 10), kRed);
  EXPECT_EQ(gauge.pixel(89, 10), kRed);
}

// Opening the battle draws neither gauge; a surface first exists after a drawing.
TEST(Gauge, StaysBlankUntilFirstDrawn) {
  GameFixture game;
  game.openBattle();
  EXPECT_FALSE(game.battle()[BattleWindow::Health].hasSurface());
  EXPECT_FALSE(game.battle()[BattleWindow::HealthM].hasSurface());
  EXPECT_EQ(game.battle()[BattleWindow::Health].pixel(10, 10), std::nullopt);
}

// Rows of the failure table: which field is damaged and what stays drawn.
struct DamagedCase {
  const char* what;
  const char* field;
  const char* text;
  // The complete text of the expected error box, with the damaged caption quoted in it.
  std::string error;
  bool healthBarDrawn;  // the white gauge and the red bar were drawn before the failure
};
// Readable test names in the runner's output.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.what; }

class GaugeFailure : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(GaugeFailure, StopsAtTheFailingReadAndKeepsWhatWasDrawn) {
  GameFixture game;
  game.openBattle();
  // Both bars start full, so what is left of this first drawing can be told apart from a later one
  // at half health.
  GameFixture::fill(game.hero(), {{"Health", "90"}, {"MaxHealth", "90"}, {"Mana", "40"}, {"MaxMana", "40"}});
  GameFixture::fill(game.monster(), {{"Health", "10"}, {"MaxHealth", "10"}, {"Mana", "10"}, {"MaxMana", "10"}});
  tk::Control& gauge = game.battle()[BattleWindow::Health];
  game.app.mouseMove(game.battle());
  ASSERT_TRUE(GaugeShows(gauge, 90, 90));
  ASSERT_TRUE(game.boxes.errors.empty());
  // The Monster's gauge is wiped so that a second drawing would show.
  game.battle()[BattleWindow::HealthM].draw([](tk::Canvas& c) { c.rectangle(0, 0, 90, 40); });

  const DamagedCase& c = GetParam();
  // The valid values go in before the damaged one, since the damaged field may itself be Health or
  // MaxHealth and would otherwise be overwritten.
  GameFixture::fill(game.hero(), {{"Health", "50"}, {"MaxHealth", "100"}});
  game.hero().setText(tk::Name(c.field), c.text);
  game.app.mouseMove(game.battle());

  ASSERT_EQ(game.boxes.errors.size(), 1u);
  EXPECT_EQ(game.boxes.errors[0], c.error);
  // Health and its maximum are read before anything is painted, so a failure there leaves the old
  // picture with two full bars. Mana is read after the white gauge and the red bar are painted, so
  // a failure there leaves the new red bar of 50 x 90 / 100 = 45 columns and no blue one.
  if (c.healthBarDrawn)
    EXPECT_TRUE(GaugeShows(gauge, 45, 0));
  else
    EXPECT_TRUE(GaugeShows(gauge, 90, 90));
  // The handler stopped: the Monster's gauge was not drawn.
  EXPECT_EQ(game.battle()[BattleWindow::HealthM].pixel(1, 1), kWhite);
}

// The bad captions cover letters, a space between digits, an empty text and a digit followed by
// the letter O. Each must be rejected as a whole, not read up to the first bad character.
INSTANTIATE_TEST_SUITE_P(
    Damaged, GaugeFailure,
    ::testing::Values(DamagedCase{"health", "Health", "abc", "'abc' is not a valid integer value", false},
                      DamagedCase{"max_health", "MaxHealth", "1 0", "'1 0' is not a valid integer value", false},
                      DamagedCase{"mana", "Mana", "", "'' is not a valid integer value", true},
                      DamagedCase{"max_mana", "MaxMana", "4O", "'4O' is not a valid integer value", true}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST(Gauge, ADamagedCaptionOnTheFirstDrawingLeavesTheGaugeBlank) {
  GameFixture game;
  game.openBattle();
  game.hero().setText(Field::Health, "x");
  game.app.mouseMove(game.battle());
  ASSERT_EQ(game.boxes.errors.size(), 1u);
  // The read fails before the first stroke, so not even the white background is created.
  EXPECT_FALSE(game.battle()[BattleWindow::Health].hasSurface());
}

TEST(Gauge, AZeroMaximumRaisesNoErrorBox) {
  GameFixture game;
  game.openBattle();
  GameFixture::fill(game.hero(), {{"Health", "5"}, {"MaxHealth", "0"}, {"Mana", "5"}, {"MaxMana", "0"}});
  GameFixture::fill(game.monster(), {{"Health", "0"}, {"MaxHealth", "0"}, {"Mana", "0"}, {"MaxMana", "0"}});
  // Several movements are made because each one redraws both gauges and would raise its own error
  // box.
  for (int i = 0; i < 3; ++i) game.app.mouseMove(game.battle());
  EXPECT_TRUE(game.boxes.errors.empty());
  EXPECT_TRUE(GaugeShows(game.battle()[BattleWindow::Health], 0, 0));
  EXPECT_TRUE(GaugeShows(game.battle()[BattleWindow::HealthM], 0, 0));
}

// Mouse movement over the background, the log and the last event redraws both gauges.
class GaugeRedraw : public ::testing::TestWithParam<const char*> {};

TEST_P(GaugeRedraw, DrawsTheHeroGaugeFromTheHeroAndTheMonsterGaugeFromTheMonster) {
  GameFixture game;
  game.openBattle();
  // The hero's lengths are 45 and 67 and the Monster's 10 and 0, so a gauge drawn from the wrong
  // sheet would fail.
  GameFixture::fill(game.hero(), {{"Health", "50"}, {"MaxHealth", "100"}, {"Mana", "30"}, {"MaxMana", "40"}});
  GameFixture::fill(game.monster(), {{"Health", "10"}, {"MaxHealth", "90"}, {"Mana", "0"}, {"MaxMana", "9"}});
  const std::string where = GetParam();
  // Form1 stands for the window itself, which is not among its own controls and so is not looked
  // up by name.
  if (where == "Form1")
    game.app.mouseMove(game.battle());
  else
    game.app.mouseMove(ByName(game.battle(), where));
  EXPECT_TRUE(GaugeShows(game.battle()[BattleWindow::Health], 45, 67));
  EXPECT_TRUE(GaugeShows(game.battle()[BattleWindow::HealthM], 10, 0));
  EXPECT_TRUE(game.boxes.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Places, GaugeRedraw, ::testing::Values("Form1", "Memo1", "LastEvent"));

TEST(Gauge, MovementOverOtherControlsDrawsNothing) {
  GameFixture game;
  game.openBattle();
  // The gauges are in this list as well: moving over one does not draw it.
  for (const char* name : {"Health", "HealthM", "Image1", "Image2", "Label1", "HeroAP", "Image5"})
    game.app.mouseMove(ByName(game.battle(), name));
  EXPECT_FALSE(game.battle()[BattleWindow::Health].hasSurface());
  EXPECT_FALSE(game.battle()[BattleWindow::HealthM].hasSurface());
}

// The Monster's buttons are disabled without manual control and the hero's
// unlockable ones hidden: the movement over them reaches the window beneath.
TEST(Gauge, MovementOverADisabledOrHiddenButtonDrawsBothGauges) {
  for (const char* name : {"Image21", "Image4"}) {
    // A new game for each button, so that the drawing caused by the first cannot satisfy the
    // checks for the second.
    GameFixture game;
    game.openBattle();
    GameFixture::fill(game.hero(), {{"Health", "50"}, {"MaxHealth", "100"}, {"Mana", "30"}, {"MaxMana", "40"}});
    GameFixture::fill(game.monster(), {{"Health", "10"}, {"MaxHealth", "90"}, {"Mana", "0"}, {"MaxMana", "9"}});
    // The case only makes sense for a button that is disabled or hidden; an active one would take
    // the movement itself.
    ASSERT_FALSE(ByName(game.battle(), name).enabled() && ByName(game.battle(), name).visible()) << name;
    game.app.mouseMove(ByName(game.battle(), name));
    EXPECT_TRUE(GaugeShows(game.battle()[BattleWindow::Health], 45, 67)) << name;
    EXPECT_TRUE(GaugeShows(game.battle()[BattleWindow::HealthM], 10, 0)) << name;
  }
}

TEST(Gauge, MovementOverAGaugeRewritesOnlyItsHint) {
  GameFixture game;
  game.openBattle();
  GameFixture::fill(game.hero(), {{"Health", "37"}, {"MaxHealth", "120"}, {"Mana", "5"}, {"MaxMana", "40"}});
  GameFixture::fill(game.monster(), {{"Health", "8"}, {"MaxHealth", "9"}, {"Mana", "10"}, {"MaxMana", "11"}});
  game.app.mouseMove(game.battle()[BattleWindow::Health]);
  // The hint is made of the plain captions, with a carriage return between its two lines. The
  // other gauge's hint stays empty until the mouse moves over that gauge.
  EXPECT_EQ(game.battle()[BattleWindow::Health].hint(), "Жизнь - 37/120\rМана - 5/40");
  EXPECT_EQ(game.battle()[BattleWindow::HealthM].hint(), "");
  EXPECT_FALSE(game.battle()[BattleWindow::Health].hasSurface());

  game.app.mouseMove(game.battle()[BattleWindow::HealthM]);
  EXPECT_EQ(game.battle()[BattleWindow::HealthM].hint(), "Жизнь - 8/9\rМана - 10/11");
  EXPECT_FALSE(game.battle()[BattleWindow::HealthM].hasSurface());
}

TEST(Gauge, HintShowsTheTextsAsTheyStandAndNeverFails) {
  GameFixture game;
  game.openBattle();
  // These captions would stop a drawing with an error, but the hint joins them as text without
  // converting them. An empty mana caption simply leaves nothing before the slash.
  GameFixture::fill(game.hero(), {{"Health", "abc"}, {"MaxHealth", "0"}, {"Mana", ""}, {"MaxMana", "-3"}});
  game.app.mouseMove(game.battle()[BattleWindow::Health]);
  EXPECT_EQ(game.battle()[BattleWindow::Health].hint(), "Жизнь - abc/0\rМана - /-3");
  EXPECT_TRUE(game.boxes.errors.empty());
}

TEST(Gauge, AGaugeKeepsItsLastDrawingUntilTheNextMovement) {
  GameFixture game;
  game.openBattle();
  GameFixture::fill(game.hero(), {{"Health", "50"}, {"MaxHealth", "100"}, {"Mana", "30"}, {"MaxMana", "40"}});
  game.app.mouseMove(game.battle()[BattleWindow::Memo1]);
  // Changing a caption does not repaint: the mana bar stays 67 long until the next movement, which
  // draws 40 x 90 / 40 = 90.
  game.hero().setText(Field::Mana, "40");
  EXPECT_TRUE(GaugeShows(game.battle()[BattleWindow::Health], 45, 67));
  game.app.mouseMove(game.battle()[BattleWindow::LastEvent]);
  EXPECT_TRUE(GaugeShows(game.battle()[BattleWindow::Health], 45, 90));
}

}  // namespace
}  // namespace velloran
