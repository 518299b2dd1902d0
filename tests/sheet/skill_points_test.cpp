// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/skill_points.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "names/fields.h"
#include "support/game_fixture.h"

namespace velloran {
namespace {

using testing::GameFixture;

// A hero with five points to spend and the four plus buttons on show. Tests either press a button
// through the application or call a click handler directly, then compare the sheet's texts and the
// buttons' visibility. Each test gets a new fixture, so spent points do not carry over.
struct SkillPoints : ::testing::Test {
  GameFixture game;
  // Bound to a window inside game, so it has to be declared after it: members are initialised in
  // the order of declaration.
  tk::Form& sheet = game.heroWindow();

  SkillPoints() {
    // Each attribute differs from its Max partner, so a handler that read one and wrote the other
    // would be noticed. Health 3 is far from twice the strength for the same reason.
    GameFixture::fill(game.hero(), {{"Health", "3"},
                                    {"MaxHealth", "20"},
                                    {"Streight", "10"},
                                    {"MaxStreight", "12"},
                                    {"Dexterity", "7"},
                                    {"MaxDexterity", "8"},
                                    {"Intellegence", "5"},
                                    {"MaxIntellegence", "6"},
                                    {"Wisdom", "4"},
                                    {"MaxWisdom", "9"},
                                    {"NewLevel", "5"}});
    // As the level-up leaves them.
    for (const char* plus : {"P1", "P2", "P3", "P4"}) ByName(sheet, plus).show();
    sheet.show();
  }
  // Goes through the application's click, so an error thrown by the handler ends up in
  // game.boxes.errors and does not reach the test.
  void press(const char* plus) { game.app.click(ByName(sheet, plus)); }
  // Not the opposite of plusHidden: with some buttons shown and others hidden both return false.
  // Tests therefore expect one of the two to be true and never negate them.
  bool plusShown() const {
    for (const char* plus : {"P1", "P2", "P3", "P4"})
      if (!ByName(sheet, plus).visible()) return false;
    return true;
  }
  bool plusHidden() const {
    for (const char* plus : {"P1", "P2", "P3", "P4"})
      if (ByName(sheet, plus).visible()) return false;
    return true;
  }
  std::string text(const char* field) const { return game.hero().text(tk::Name(field)); }
};

// A second game is needed because the fixture's constructor has already shown the buttons in the
// first.
TEST_F(SkillPoints, TheButtonsAreHiddenOnAFreshSheetAndAbsentOnTheMonsters) {
  GameFixture fresh;
  for (const char* plus : {"P1", "P2", "P3", "P4"}) {
    EXPECT_FALSE(ByName(fresh.heroWindow(), plus).visible());
    EXPECT_EQ(fresh.monsterWindow().find(plus), nullptr);
  }
}

// Strength goes from 10 to 11 and health becomes 2 x 11 = 22. The old health of 3 plays no part,
// and MaxHealth 20 does not cap the result.
TEST_F(SkillPoints, StrengthAlsoSetsHealthToTwiceTheRaisedStrength) {
  press("P1");
  EXPECT_EQ(text("Streight"), "11");
  EXPECT_EQ(text("MaxStreight"), "13");
  EXPECT_EQ(text("Health"), "22");  // above MaxHealth, whatever it was
  EXPECT_EQ(text("MaxHealth"), "20");
  EXPECT_EQ(text("NewLevel"), "4");
  EXPECT_TRUE(plusShown());
}

// The expected values are texts because the sheet's fields are compared as text. The base is the
// Max field that rises together with the attribute.
struct AttributeCase {
  const char* plus;
  const char* attribute;
  const char* base;
  const char* raised;
  const char* raisedBase;
};
// Readable test names in the runner's output.
void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.plus; }

class OtherAttributes : public SkillPoints, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(OtherAttributes, RaiseTheAttributeAndItsBaseAndLeaveHealthAlone) {
  const AttributeCase& c = GetParam();
  press(c.plus);
  EXPECT_EQ(text(c.attribute), c.raised);
  EXPECT_EQ(text(c.base), c.raisedBase);
  EXPECT_EQ(text("Health"), "3");
  EXPECT_EQ(text("Streight"), "10");
  EXPECT_EQ(text("NewLevel"), "4");
}

// P1 is left out because it also changes Health, which this test expects to stay at 3. The
// button's name serves as the test name, so it must be unique among the cases.
INSTANTIATE_TEST_SUITE_P(Buttons, OtherAttributes,
                         ::testing::Values(AttributeCase{"P2", "Dexterity", "MaxDexterity", "8", "9"},
                                           AttributeCase{"P3", "Intellegence", "MaxIntellegence", "6", "7"},
                                           AttributeCase{"P4", "Wisdom", "MaxWisdom", "5", "10"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.plus); });

// The first four clicks take the points from 5 to 1 with the buttons still there; the fifth
// reaches 0 and hides all four. P2 is pressed twice, so Dexterity goes from 7 to 9 and its base
// from 8 to 10.
TEST_F(SkillPoints, FiveClicksOverTheFourButtonsSpendAllAndHideThem) {
  for (const char* plus : {"P1", "P2", "P3", "P4"}) {
    press(plus);
    EXPECT_TRUE(plusShown());
  }
  EXPECT_EQ(text("NewLevel"), "1");
  press("P2");
  EXPECT_EQ(text("NewLevel"), "0");
  EXPECT_TRUE(plusHidden());
  EXPECT_EQ(text("Dexterity"), "9");
  EXPECT_EQ(text("MaxDexterity"), "10");
  EXPECT_EQ(text("Streight"), "11");
  EXPECT_EQ(text("Intellegence"), "6");
  EXPECT_EQ(text("Wisdom"), "5");
}

// The lowest 32-bit number is included because taking one more point from it would overflow; the
// handlers have to give up before they subtract.
TEST_F(SkillPoints, NoPointsLeftMeansNothingHappens) {
  for (const char* level : {"0", "-1", "-2147483648"}) {
    game.hero().setText(Field::NewLevel, level);
    P1Click(game.hero());
    P4Click(game.hero());
    EXPECT_EQ(text("NewLevel"), level);
    EXPECT_EQ(text("Streight"), "10");
    EXPECT_EQ(text("Wisdom"), "4");
    EXPECT_EQ(text("Health"), "3");
    EXPECT_TRUE(plusShown()) << level;  // a condition that fails changes nothing
  }
}

// A leading plus sign is accepted when the points are read, and the number is written back without
// it: "+2" becomes "1".
TEST_F(SkillPoints, TheButtonsHideOnlyWhenThePointsReachZero) {
  game.hero().setText(Field::NewLevel, "+2");
  press("P3");
  EXPECT_EQ(text("NewLevel"), "1");
  EXPECT_TRUE(plusShown());
  press("P3");
  EXPECT_EQ(text("NewLevel"), "0");
  EXPECT_TRUE(plusHidden());
}

// Health = 2 x strength stops at the 32-bit bound instead of turning negative.
TEST_F(SkillPoints, StrengthsHealthStopsAtThe32BitBound) {
  // One more makes 1073741824, and twice that is 2147483648, one above the largest 32-bit value,
  // so health is held at 2147483647.
  game.hero().setText(Field::Streight, "1073741823");
  P1Click(game.hero());
  EXPECT_EQ(text("Streight"), "1073741824");
  EXPECT_EQ(text("Health"), "2147483647");
  // In the second half the attribute and its base already stand at the bound, and raising them
  // must leave both there.
  game.hero().setText(Field::NewLevel, "1");
  game.hero().setText(Field::Streight, "2147483647");
  game.hero().setText(Field::MaxStreight, "2147483647");
  P1Click(game.hero());
  EXPECT_EQ(text("Streight"), "2147483647");
  EXPECT_EQ(text("MaxStreight"), "2147483647");
}

// One field is overwritten with text that is no number, then one button is pressed.
struct DamagedCase {
  const char* plus;
  const char* field;
  const char* text;
  // The fields as the failing handler leaves them: written steps stay.
  const char* streight;
  const char* health;
};
// Readable test names in the runner's output.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.plus << ' ' << c.field; }

class DamagedSkillPoint : public SkillPoints, public ::testing::WithParamInterface<DamagedCase> {};

// The cases show the order of the handler's steps: points are read first, then the attribute is
// raised, then its base, and health and the points are written later. A damaged MaxStreight
// therefore leaves strength at 11, but health at 3 and all five points unspent.
TEST_P(DamagedSkillPoint, StopsWithTheConversionErrorAndKeepsWhatWasWritten) {
  const DamagedCase& c = GetParam();
  game.hero().setText(tk::Name(c.field), c.text);
  press(c.plus);
  // An assertion that ends the test, because the next line reads the first element.
  ASSERT_EQ(game.boxes.errors.size(), 1u);
  EXPECT_EQ(game.boxes.errors[0], "'" + std::string(c.text) + "' is not a valid integer value");
  EXPECT_EQ(text("Streight"), c.streight);
  EXPECT_EQ(text("Health"), c.health);
  // When NewLevel is itself the damaged field it holds the bad text, so there is no 5 to compare
  // with.
  if (std::string(c.field) != "NewLevel") {
    EXPECT_EQ(text("NewLevel"), "5");
  }
  EXPECT_TRUE(plusShown());
}

INSTANTIATE_TEST_SUITE_P(Fields, DamagedSkillPoint,
                         ::testing::Values(DamagedCase{"P1", "NewLevel", "5a", "10", "3"},
                                           DamagedCase{"P1", "Streight", "ten", "ten", "3"},
                                           DamagedCase{"P1", "MaxStreight", "", "11", "3"},
                                           DamagedCase{"P2", "MaxDexterity", "x", "10", "3"}),
                         [](const auto& testInfo) {
                           // An empty text gets a suffix so that the case can be told apart in the
                           // runner's output.
                           return std::string(testInfo.param.plus) + "_" + testInfo.param.field +
                                  (testInfo.param.text[0] ? "" : "_empty");
                         });

// Strength, dexterity and wisdom all rise here, yet the four derived fields keep the numbers they
// were given.
TEST_F(SkillPoints, DerivedValuesAreNotRecomputed) {
  GameFixture::fill(game.hero(), {{"MinAt", "1"}, {"MaxAt", "2"}, {"Defence", "3"}, {"Resist", "4"}});
  press("P1");
  press("P2");
  press("P4");
  EXPECT_EQ(text("MinAt"), "1");
  EXPECT_EQ(text("MaxAt"), "2");
  EXPECT_EQ(text("Defence"), "3");
  EXPECT_EQ(text("Resist"), "4");
}

}  // namespace
}  // namespace velloran
