// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "battle_fixture.h"
#include "names/battle_window_names.h"
#include "names/fields.h"
#include "names/sheet_window_names.h"
#include "toolkit/error.h"
#include "ui/battle_window.h"

namespace velloran::testing {
namespace {

// Checks how a battle ends: a dead loser's values become the winner's experience and gold, and the
// battle window shuts down. The tests set up the sheets through the fixture, queue random draws,
// then call CheckDeath directly or reach the same check through a click or RefreshBattle. The
// loser's four values are summed and multiplied by ten, and the gold is drawn below that result.
// Queued draws are shared with the code under test, so what is left in the queue shows how many
// were taken.
class VictoryTest : public BattleTest {
 protected:
  // A Monster whose four values give E = 350.
  void monsterWorth350() {
    // The sum is 10 + 12 + 8 + 5 = 35, and ten times that is the experience.
    fill(monster(), {{"Streight", "10"}, {"Dexterity", "12"}, {"Intellegence", "8"}, {"Wisdom", "5"}});
  }
  int chronicleLines() const {
    const std::string& t = text("Memo2");
    int n = 0;
    // Stepping by 2 passes the pair just found; without it the search would find the same one
    // forever. Text after the last line break is not counted.
    for (std::size_t i = 0; (i = t.find("\r\n", i)) != std::string::npos; i += 2) ++n;
    return n;
  }
  bool anyActionButtonVisible() const {
    // Both calls to ActionButtons() must refer to the same sequence, or the two iterators would
    // not form a range.
    return std::any_of(ActionButtons().begin(), ActionButtons().end(),
                       [&](tk::Name b) { return battle()[b].visible(); });
  }
};

TEST_F(VictoryTest, KillingBlowWritesKillExperienceAndGold) {
  monsterWorth350();
  monster().set(Field::Health, 5);
  // Image4 reaches only distance 1; the blow of 10 then takes the health from 5 to -5.
  world->battle.Distance = 1;
  draws({123});  // the gold; Spread 0 draws nothing for the blow
  click("Image4");
  EXPECT_EQ(log(),
            "Ян ударил Волка = 10\r\n"
            "Волк убит!Ян получил 350 опыта\r\n"
            "Ян получил 123 золота");
  EXPECT_EQ(last(), "Ян получил 123 золота");
  EXPECT_EQ(field(Side::Hero, "Gold"), 123);
  EXPECT_EQ(field(Side::Hero, "Now"), 350);
  EXPECT_EQ(field(Side::Hero, "Next"), 1000);
  EXPECT_EQ(chronicleLines(), 2);
  EXPECT_FALSE(anyActionButtonVisible());
  EXPECT_FALSE(battle()[BattleWindow::Timer1].enabled());
  EXPECT_EQ(world->battle.HeroTurn, 0);
}

TEST_F(VictoryTest, MonsterAtExactlyZeroLoses) {
  monster().set(Field::Health, 0);
  // The winner is passed first and the loser second; only the loser's health decides whether
  // anything happens.
  CheckDeath(w(), Side::Hero, Side::Monster);
  EXPECT_NE(log().find("Волк убит!"), std::string::npos);
  EXPECT_FALSE(battle()[BattleWindow::Timer1].enabled());
}

TEST_F(VictoryTest, LivingLoserChangesNothing) {
  monster().set(Field::Health, 1);
  // Shown beforehand, so the check after the call can tell an untouched window from one whose
  // Image7 was hidden.
  battle()[BattleWindow::Image7].show();
  CheckDeath(w(), Side::Hero, Side::Monster);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(chronicleLines(), 0);
  EXPECT_TRUE(battle()[BattleWindow::Image7].visible());
  EXPECT_TRUE(battle()[BattleWindow::Timer1].enabled());
}

TEST_F(VictoryTest, GoldIsDrawnBelowTheExperienceWithoutReseeding) {
  monsterWorth350();
  monster().set(Field::Health, -3);
  // 699 modulo 350 is 349, the largest gold this loser can give: the experience itself is out of
  // reach.
  draws({349 + 350});  // taken modulo 350
  const auto ticks = clock.ticks;
  CheckDeath(w(), Side::Hero, Side::Monster);
  // Seeding moves the clock's ticks on, so an equal count shows that CheckDeath draws from the
  // generator as it stands.
  EXPECT_EQ(clock.ticks, ticks);
  EXPECT_EQ(field(Side::Hero, "Gold"), 349);
  EXPECT_TRUE(random.queue.empty());
}

TEST_F(VictoryTest, GoldIsAddedToWhatTheWinnerHad) {
  monsterWorth350();
  monster().set(Field::Health, 0);
  hero().set(Field::Gold, 1000);
  draws({7});
  CheckDeath(w(), Side::Hero, Side::Monster);
  EXPECT_EQ(field(Side::Hero, "Gold"), 1007);
}

struct LevelCase {
  const char* label;
  const char* streight;  // with the other three values 0
  int now, next;
  // NewLevel starts at 2 in the test, so 7 means one level gained, worth 5, and 2 means none.
  int nowAfter, nextAfter, newLevel;
  bool plusShown;
};
// Readable test names in the runner's output.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.label; }

class LevelTest : public VictoryTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTest, AtMostOneLevelPerVictory) {
  const LevelCase& c = GetParam();
  fill(monster(), {{"Streight", c.streight}, {"Dexterity", "0"}, {"Intellegence", "0"}, {"Wisdom", "0"}});
  monster().set(Field::Health, 0);
  hero().set(Field::Now, c.now);
  hero().set(Field::Next, c.next);
  // A start other than 0 tells adding to NewLevel apart from overwriting it.
  hero().set(Field::NewLevel, 2);
  // The experience is above zero in every row, so the gold takes one draw; 0 leaves the level as
  // the only matter.
  draws({0});
  CheckDeath(w(), Side::Hero, Side::Monster);
  EXPECT_EQ(field(Side::Hero, "Now"), c.nowAfter);
  EXPECT_EQ(field(Side::Hero, "Next"), c.nextAfter);
  EXPECT_EQ(field(Side::Hero, "NewLevel"), c.newLevel);
  for (const char* plus : {"P1", "P2", "P3", "P4"})
    EXPECT_EQ(ByName(heroWindow(), plus).visible(), c.plusShown) << plus;
}

// In Rises, 35 x 10 = 350 lifts Now from 900 to 1250, past 1000. Reaching Next exactly is enough,
// while 990 is not. Now keeps its full sum, and even 5000 raises Next only once, to 2000. The last
// row tells doubling from a fixed step: 2000000000 + 1000 would still fit, but twice 2000000000
// stops at the bound.
INSTANTIATE_TEST_SUITE_P(Victory, LevelTest,
                         ::testing::Values(LevelCase{"Rises", "35", 900, 1000, 1250, 2000, 7, true},
                                           LevelCase{"OneLevelOnly", "500", 0, 1000, 5000, 2000, 7, true},
                                           LevelCase{"ExactlyNext", "10", 900, 1000, 1000, 2000, 7, true},
                                           LevelCase{"ShortOfNext", "9", 900, 1000, 990, 1000, 2, false},
                                           // Values past 32 bits stop at the bound.
                                           LevelCase{"ExperienceStopsAtTheBound", "214748365", 0, 1000, INT32_MAX, 2000,
                                                     7, true},
                                           LevelCase{"NowAndNextStopAtTheBound", "100", 2147483000, 2000000000,
                                                     INT32_MAX, INT32_MAX, 7, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// A Monster of strength 214,748,364 is worth (str + dex + int + wis) x 10,
// more than 32 bits hold: the experience stops at the bound, as the gold and
// the hero's sums do, and none of them turns negative.
TEST_F(VictoryTest, AHugeRewardStopsAtTheBoundInsteadOfTurningNegative) {
  // Strength alone gives 2147483640, which still fits; the other 25 points push the product over
  // the bound.
  fill(monster(), {{"Streight", "214748364"}, {"Dexterity", "12"}, {"Intellegence", "8"}, {"Wisdom", "5"}});
  monster().set(Field::Health, 0);
  hero().set(Field::Gold, 2000000000);
  hero().set(Field::Now, 5);
  // The draw lies below the capped experience, so the modulo leaves it alone; the hero's
  // 2000000000 plus this then passes the bound.
  draws({2000000000});
  CheckDeath(w(), Side::Hero, Side::Monster);
  EXPECT_EQ(log(), "Волк убит!Ян получил 2147483647 опыта\r\nЯн получил 2000000000 золота");
  EXPECT_EQ(field(Side::Hero, "Gold"), INT32_MAX);
  EXPECT_EQ(field(Side::Hero, "Now"), INT32_MAX);
  EXPECT_EQ(field(Side::Hero, "Next"), 2000);
}

TEST_F(VictoryTest, MonsterWinsTheRewardsOnItsOwnSheet) {
  fill(hero(), {{"Streight", "10"}, {"Dexterity", "12"}, {"Intellegence", "8"}, {"Wisdom", "5"}});
  hero().set(Field::Health, 0);
  monster().set(Field::Now, 700);
  monster().set(Field::Next, 1000);
  monster().set(Field::Gold, 5);
  draws({40});
  // Goes through the refresh to show that it looks for a dead hero too, with the Monster as the
  // winner.
  RefreshBattle(w());
  EXPECT_EQ(log(), "Ян убит!Волк получил 350 опыта\r\nВолк получил 40 золота");
  EXPECT_EQ(last(), "Волк получил 40 золота");
  EXPECT_EQ(field(Side::Monster, "Now"), 1050);
  EXPECT_EQ(field(Side::Monster, "Next"), 2000);
  EXPECT_EQ(field(Side::Monster, "Gold"), 45);
  EXPECT_EQ(field(Side::Hero, "Gold"), 0);
  // The Monster passes its own threshold (700 + 350 = 1050), yet the hero's NewLevel and plus
  // buttons must not react.
  EXPECT_EQ(field(Side::Hero, "NewLevel"), 0);
  EXPECT_FALSE(heroWindow()[SheetWindow::P1].visible());
  EXPECT_FALSE(anyActionButtonVisible());
}

TEST_F(VictoryTest, WorthlessLoserStillEndsTheBattle) {
  fill(monster(), {{"Streight", "0"}, {"Dexterity", "0"}, {"Intellegence", "0"}, {"Wisdom", "0"}, {"Health", "0"}});
  draws({5});
  // All buttons are shown first, so finding none visible afterwards proves that the ending hid
  // them.
  for (tk::Name b : ActionButtons()) ByName(battle(), b).show();
  CheckDeath(w(), Side::Hero, Side::Monster);
  EXPECT_EQ(log(), "Волк убит!Ян получил 0 опыта\r\nЯн получил 0 золота");
  EXPECT_EQ(random.queue.size(), 1u) << "Random(0) takes no draw";
  EXPECT_FALSE(anyActionButtonVisible());
  EXPECT_FALSE(battle()[BattleWindow::Timer1].enabled());
}

TEST_F(VictoryTest, RefreshDrawsBothGaugesWhenBothLive) {
  RefreshBattle(w());
  EXPECT_TRUE(gaugesDrawn());
  EXPECT_EQ(log(), "");
  EXPECT_TRUE(battle()[BattleWindow::Timer1].enabled());
}

TEST_F(VictoryTest, ExperienceUsesTheLosersCaptionsAsTheyStand) {
  // A strengthening in force counts.
  fill(monster(), {{"Streight", "-20"}, {"Dexterity", "5"}, {"Intellegence", "0"}, {"Wisdom", "0"}, {"Health", "0"}});
  CheckDeath(w(), Side::Hero, Side::Monster);
  // (-20 + 5) x 10 = -150 is added as it is, not raised to zero. A negative bound makes the random
  // gold 0 without a draw, so none is queued.
  EXPECT_EQ(field(Side::Hero, "Now"), -150);
  EXPECT_EQ(field(Side::Hero, "Gold"), 0);
}

// The kill text is written before the loser's values are read. The unreadable Wisdom therefore
// throws after that text but before the rewards, the chronicle and the hiding of buttons.
TEST_F(VictoryTest, DamagedLoserValueStopsAfterTheKillText) {
  monster().set(Field::Health, 0);
  monster().setText(Field::Wisdom, "?");
  battle()[BattleWindow::Image7].show();
  EXPECT_THROW(CheckDeath(w(), Side::Hero, Side::Monster), tk::Error);
  EXPECT_EQ(log(), "Волк убит!");
  EXPECT_EQ(chronicleLines(), 0);
  EXPECT_EQ(field(Side::Hero, "Now"), 0);
  EXPECT_TRUE(battle()[BattleWindow::Image7].visible());
}

TEST_F(VictoryTest, DamagedLoserValueThroughAClickKeepsTheKillText) {
  monster().set(Field::Health, 3);
  monster().setText(Field::Wisdom, "?");
  world->battle.Distance = 1;
  click("Image4");
  // The click turns the error into a message box, where the direct call lets it escape.
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], "'?' is not a valid integer value");
  EXPECT_EQ(log(), "Ян ударил Волка = 10\r\nВолк убит!");
  // The kill text is appended to the last message without a line break, while the log already had
  // one after the blow.
  EXPECT_EQ(last(), "Ян ударил Волка = 10Волк убит!");
  EXPECT_TRUE(battle()[BattleWindow::Image7].visible());
  EXPECT_TRUE(battle()[BattleWindow::Timer1].enabled());
}

}  // namespace
}  // namespace velloran::testing
