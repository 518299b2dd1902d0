// SPDX-License-Identifier: GPL-3.0-or-later
// The opponent's rules, one case per rule and correction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "names/battle_window_names.h"
#include "opponent/opponent.h"
#include "opponent_fixture.h"
#include "toolkit/error.h"

namespace velloran::testing {
namespace {

// A position in the battle and the action it must lead to. The labels name three stages: A picks
// by the monster's points and the distance, B lets unlocked actions override that pick, C corrects
// the result. In C1_DoubleShotAtOneBacksOnOne, 4 points at distance 1 with Image40 give "2х", and
// the draw of 1 then turns it into "назад".
struct RuleCase {
  const char* label;  // the rule it shows, a test name
  int ap;
  int distance;
  int mana;
  int health;
  int maxHealth;
  bool bow;
  // Matters to rule A3, where the monster has one point at distance 2 or 3: with the hero at 1 it
  // defends, with the hero at 2 it chooses to back away.
  int heroAp;
  // Buttons of the battle window to show before the decision. Stage B needs an action's button
  // shown, while stage A can pick the attack with Image18 still hidden, as
  // A2_AttacksWithoutBowEvenWhenHidden has it.
  std::vector<const char*> unlocked;
  const char* expected;
  bool drew = false;
  // Queued even in rows that expect no draw, so that an unwanted draw shows in the queue's size.
  int draw = 0;  // queued for a draw
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.label; }

// Rows with several buttons unlocked fix the precedence within stage B: a later rule replaces the
// pick of an earlier one, and healing, B16, comes last and beats them all. Reordering the rules in
// ChooseMonsterAction breaks these rows.
class Rules : public ::testing::TestWithParam<RuleCase> {};

// Used as both health and maximum, it keeps the healing rule B16 out of a row. Healing starts at
// half the maximum, rounded down: 50 of 101 heals, 51 of 100 does not.
constexpr int Full = 100;

// clang-format off
const RuleCase kRuleCases[] = {
    // Stage A.
    {"A1_NoPointsDefendsAtOne", 0, 1, 0, Full, Full, false, 5, {}, "защита"},
    {"A1_NoPointsDefendsAtThree", 0, 3, 0, Full, Full, false, 5, {}, "защита"},
    {"A1_NoPointsDefendsWithEverythingUnlocked", 0, 1, 200, 10, Full, true, 5,
     {"Image18", "Image22", "Image23", "Image27", "Image36", "Image40"}, "защита"},
    {"A2_AttacksWithoutBowEvenWhenHidden", 1, 1, 5, Full, Full, false, 5, {}, "удар"},
    {"A2_BacksAwayWithBow", 1, 1, 5, Full, Full, true, 5, {}, "назад"},
    {"A2_BacksAwayWithDrowning", 1, 1, 10, Full, Full, false, 5, {"Image23"}, "назад"},
    {"A2_AttacksWhenDrowningLacksMana", 1, 1, 9, Full, Full, false, 5, {"Image23"}, "удар"},
    {"A2_BowChoiceOverriddenByUnlockedAttack", 1, 1, 0, Full, Full, true, 5, {"Image18"}, "удар"},
    {"A3_DefendsWhenHeroIsLowAtTwo", 1, 2, 0, Full, Full, false, 1, {}, "защита"},
    {"A3_DefendsWhenHeroIsLowAtThree", 1, 3, 0, Full, Full, false, 1, {}, "защита"},
    {"A3_BacksAwayAtTwo", 1, 2, 0, Full, Full, false, 2, {}, "назад"},
    {"A3_BackAtThreeTurnsForward", 1, 3, 0, Full, Full, false, 4, {}, "вперед"},
    {"A4_Attack", 2, 1, 0, Full, Full, false, 5, {"Image18"}, "удар"},
    {"A4_ShotWithBowDraws", 2, 1, 0, Full, Full, true, 5, {}, "выстрел", true, 0},
    {"A4_DrowningReplacesBow", 2, 1, 10, Full, Full, true, 5, {"Image23"}, "назад"},
    {"A4_NothingThenC4BacksAway", 2, 1, 5, Full, Full, false, 5, {"Image23"}, "назад"},
    {"A5_Shot", 2, 2, 0, Full, Full, true, 5, {"Image18", "Image23"}, "выстрел"},
    {"A5_BackWithDrowning", 2, 2, 10, Full, Full, false, 5, {"Image18", "Image23"}, "назад"},
    {"A5_ForwardWithAttack", 2, 2, 9, Full, Full, false, 5, {"Image18", "Image23"}, "вперед"},
    {"A5_NothingThenC3Forward", 2, 2, 0, Full, Full, false, 5, {}, "вперед"},
    {"A6_ShotAtThree", 2, 3, 0, Full, Full, true, 5, {"Image18", "Image23"}, "выстрел"},
    {"A6_DefendsWithDrowning", 2, 3, 10, Full, Full, false, 5, {"Image18", "Image23"}, "защита"},
    {"A6_ForwardWithAttack", 2, 3, 0, Full, Full, false, 5, {"Image18"}, "вперед"},
    {"A6_NothingThenC3Forward", 2, 3, 0, Full, Full, false, 5, {}, "вперед"},
    {"A7_NegativeAtOneNothing", -1, 1, 0, Full, Full, false, 5, {}, ""},
    {"A7_NegativeAtOneC4BacksAway", -3, 1, 0, Full, Full, false, 5, {"Image22"}, "назад"},
    {"A7_NegativeAtTwoC3Forward", -1, 2, 0, Full, Full, false, 5, {"Image18"}, "вперед"},
    {"A7_ThreeAtOneNothingUnlocked", 3, 1, 0, Full, Full, true, 5, {}, ""},
    // Stage B.
    {"B1_Attack", 3, 1, 0, Full, Full, false, 5, {"Image18"}, "удар"},
    {"B1_NotAtTwo", 3, 2, 0, Full, Full, false, 5, {"Image18"}, "вперед"},
    {"B2_Stun", 3, 1, 0, Full, Full, false, 5, {"Image18", "Image36"}, "оглушение"},
    {"B2_NeedsMoreThanTwo", 2, 1, 0, Full, Full, false, 5, {"Image36"}, ""},
    {"B3_PiercingOverridesAttackAndStun", 5, 1, 0, Full, Full, false, 5, {"Image18", "Image36", "Image37"},
     "сильный удар"},
    {"B4_StrongStun", 10, 1, 0, Full, Full, false, 5, {"Image18", "Image36", "Image37", "Image38"},
     "сильное оглушение"},
    {"B4_NeedsMoreThanNine", 9, 1, 0, Full, Full, false, 5, {"Image38"}, ""},
    {"B5_ShotAtTwo", 3, 2, 0, Full, Full, false, 5, {"Image22"}, "выстрел"},
    {"B5_ShotAtOneDraws", 2, 1, 0, Full, Full, false, 5, {"Image18", "Image22"}, "выстрел", true, 0},
    {"B5_NotAtThree", 3, 3, 0, Full, Full, false, 5, {"Image22"}, "вперед"},
    {"B6_PreciseShotAtThree", 3, 3, 0, Full, Full, false, 5, {"Image22", "Image39"}, "точный выстрел"},
    {"B7_DoubleShotAtTwo", 4, 2, 0, Full, Full, false, 5, {"Image39", "Image40"}, "2х"},
    {"B8_DoubleStunningShot", 10, 3, 0, Full, Full, false, 5, {"Image40", "Image41"}, "2х оглушение"},
    {"B9_Strengthening", 3, 2, 20, Full, Full, false, 5, {"Image28"}, "2 лз"},
    {"B9_NeedsMoreThanNineteenMana", 3, 2, 19, Full, Full, false, 5, {"Image28"}, "вперед"},
    {"B10_Protection", 4, 2, 30, Full, Full, false, 5, {"Image28", "Image29"}, "3 лз"},
    {"B11_Haste", 5, 2, 40, Full, Full, false, 5, {"Image28", "Image29", "Image30"}, "4 лз"},
    {"B11_NeedsMoreThanFourPoints", 4, 2, 40, Full, Full, false, 5, {"Image30"}, "вперед"},
    {"B12_DrowningOverridesSupport", 3, 2, 20, Full, Full, false, 5, {"Image28", "Image23"}, "1 з"},
    {"B12_NotAtOne", 3, 1, 10, Full, Full, false, 5, {"Image23"}, "назад"},
    {"B13_Lightning", 4, 3, 25, Full, Full, false, 5, {"Image23", "Image24"}, "2 з"},
    {"B14_Rockfall", 7, 2, 50, Full, Full, false, 5, {"Image24", "Image25"}, "3 з"},
    {"B15_FireballAtTwo", 10, 2, 100, Full, Full, false, 5, {"Image26"}, "4 з"},
    {"B15_NeedsMoreThanNinetyNineMana", 10, 2, 99, Full, Full, false, 5, {"Image26"}, "вперед"},
    {"B16_HealsAtHalfAtOne", 2, 1, 10, 50, 100, false, 5, {"Image27"}, "лечение"},
    {"B16_HealsAtHalfAtThree", 2, 3, 10, 50, 100, true, 5, {"Image27"}, "лечение"},
    {"B16_NoHealAboveHalf", 2, 2, 10, 51, 100, false, 5, {"Image27"}, "вперед"},
    {"B16_HalfOfOddMaximumRoundsDown", 2, 2, 10, 50, 101, false, 5, {"Image27"}, "лечение"},
    {"B16_NoHealWithoutMana", 2, 2, 9, 10, 100, false, 5, {"Image27"}, "вперед"},
    {"B16_NoHealWithOnePoint", 1, 2, 50, 10, 100, false, 1, {"Image27"}, "защита"},
    {"B16_HealOverridesEverything", 10, 1, 200, 10, 100, true, 5,
     {"Image18", "Image36", "Image37", "Image38", "Image22", "Image39", "Image40", "Image41", "Image23",
      "Image24", "Image25", "Image26", "Image27", "Image28", "Image29", "Image30"}, "лечение"},
    // Stage C.
    {"C1_PreciseShotAtOneStays", 3, 1, 0, Full, Full, false, 5, {"Image39"}, "точный выстрел", true, 0},
    {"C1_PreciseShotAtOneBacksOnOne", 3, 1, 0, Full, Full, false, 5, {"Image39"}, "назад", true, 1},
    {"C1_DoubleShotAtOneStays", 4, 1, 0, Full, Full, false, 5, {"Image40"}, "2х", true, 0},
    {"C1_DoubleShotAtOneBacksOnOne", 4, 1, 0, Full, Full, false, 5, {"Image40"}, "назад", true, 1},
    {"C1_DoubleShotAtOneBacksOnTwo", 4, 1, 0, Full, Full, false, 5, {"Image40"}, "назад", true, 2},
    {"C1_DoubleStunningShotAtOneBacks", 10, 1, 0, Full, Full, false, 5, {"Image41"}, "назад", true, 2},
    {"C1_ShotAtOneBacks", 2, 1, 0, Full, Full, true, 5, {}, "назад", true, 1},
    {"C2_RockfallAtOneStays", 7, 1, 50, Full, Full, false, 5, {"Image25"}, "3 з", true, 0},
    {"C2_RockfallAtOneBacks", 7, 1, 50, Full, Full, false, 5, {"Image25"}, "назад", true, 2},
    {"C2_FireballAtOneStays", 10, 1, 100, Full, Full, false, 5, {"Image26"}, "4 з", true, 0},
    {"C2_FireballAtOneBacks", 10, 1, 100, Full, Full, false, 5, {"Image26"}, "назад", true, 1},
    {"C3_EmptyAtThreeForward", 3, 3, 0, Full, Full, false, 5, {}, "вперед"},
    {"C4_EmptyAtOneBacksWithDrowningButton", 3, 1, 0, Full, Full, false, 5, {"Image23"}, "назад"},
    {"C4_EmptyAtOneStaysEmptyWithoutShotOrDrowning", 3, 1, 0, Full, Full, false, 5, {"Image24", "Image28"}, ""},
    {"C5_BackAtThreeForward", 1, 3, 0, Full, Full, false, 2, {}, "вперед"},
};
// clang-format on

TEST_P(Rules, ChoosesItsAction) {
  const RuleCase& c = GetParam();
  OpponentFixture g;
  g.setMonsterAp(c.ap);
  g.setHeroAp(c.heroAp);
  g.world->battle.Distance = c.distance;
  g.world->MonsterHasBow = c.bow;
  // The std::to_string results are temporaries that live until the end of this statement, so the
  // pointers from c_str() are good for this call to fill and no longer.
  g.fill(g.monster(), {{"Mana", std::to_string(c.mana).c_str()},
                       {"Health", std::to_string(c.health).c_str()},
                       {"MaxHealth", std::to_string(c.maxHealth).c_str()}});
  for (const char* b : c.unlocked) ByName(g.battle(), b).show();
  // The 77 is a spare behind the row's own value. One draw leaves 1 in the queue and none leaves
  // 2, while a second draw would take the spare and leave 0.
  g.draws({c.draw, 77});

  const MonsterChoice choice = ChooseMonsterAction(*g.world);

  EXPECT_EQ(choice.name, c.expected);
  EXPECT_EQ(choice.drew, c.drew);
  // A draw takes exactly one queued value; no draw leaves the queue alone.
  EXPECT_EQ(g.random.queue.size(), c.drew ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Opponent, Rules, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& testInfo) {
                           // GoogleTest makes this part of the test's name, so labels must be
                           // unique and hold only letters, digits and underscores.
                           return std::string(testInfo.param.label);
                         });

// No values are queued here, unlike in the table, so the draw comes from the fixture's own
// generator, and its seed shows how often it was used.
TEST(OpponentRules, DecisionChangesNothingButTheGenerator) {
  OpponentFixture g;
  g.setMonsterAp(4);
  g.world->battle.Distance = 1;
  // No mana rules out the spells and full health rules out healing. With everything unlocked, 4
  // points at distance 1 then lead to the double shot, which is one of the picks that C1 draws
  // for.
  g.fill(g.monster(), {{"Mana", "0"}, {"Health", "100"}, {"MaxHealth", "100"}});
  g.unlockAll();
  const std::string before = g.text("MonsterAp") + g.text("HeroAP") + g.text("Memo1") + g.text("LastEvent");
  const BattleState battle = g.world->battle;
  // Must be read before the decision, because the draw moves the seed on.
  const std::uint32_t seed = g.generator.seed();

  const MonsterChoice choice = ChooseMonsterAction(*g.world);

  EXPECT_TRUE(choice.drew);  // "2х" at distance 1
  EXPECT_EQ(g.text("MonsterAp") + g.text("HeroAP") + g.text("Memo1") + g.text("LastEvent"), before);
  EXPECT_EQ(g.world->battle.HeroTurn, battle.HeroTurn);
  EXPECT_EQ(g.world->battle.Distance, battle.Distance);
  EXPECT_EQ(g.get(g.monster(), "Mana"), 0);
  // The draw came from the generator, which was not re-seeded by the decision.
  tk::LinearRandom expected{seed};
  // A second generator started from the saved seed makes one draw among three values, as C1 does.
  // Equal seeds afterwards mean that the decision drew once and did not seed anew.
  expected.next(3);
  EXPECT_EQ(g.generator.seed(), expected.seed());
}

TEST(OpponentRules, DoubleShotNamesCarryTheCyrillicKha) {
  OpponentFixture g;
  g.setMonsterAp(10);
  // Beyond distance 1 the correction C1 does not apply, so the shot's name comes back unchanged
  // and nothing is drawn.
  g.world->battle.Distance = 2;
  g.unlock({"Image40"});
  // D1 85 is the UTF-8 form of the Cyrillic "х", U+0445. It is spelled in bytes because the letter
  // looks the same as the Latin x, byte 78, and a name typed with the wrong one would read
  // correctly yet compare unequal.
  EXPECT_EQ(ChooseMonsterAction(*g.world).name, "2\xD1\x85");
  // Image40 stays shown, so both double shots are open at 10 points and the later rule, B8, has to
  // win over B7.
  g.unlock({"Image41"});
  EXPECT_EQ(ChooseMonsterAction(*g.world).name, "2\xD1\x85 оглушение");
  // The Latin x is a different name.
  EXPECT_NE(ChooseMonsterAction(*g.world).name, "2x оглушение");
}

TEST(OpponentRules, ManyDecisionsAtCloseRangeBackAwayOnOneAndTwo) {
  OpponentFixture g;
  g.setMonsterAp(4);
  g.world->battle.Distance = 1;
  g.unlock({"Image40"});
  g.draws({0, 1, 2, 3, 4, 5});  // taken modulo 3
  std::vector<std::string> names;
  // A decision leaves the position as it was, so all six calls judge the same one and differ only
  // in the value drawn.
  for (int i = 0; i < 6; ++i) names.push_back(ChooseMonsterAction(*g.world).name);
  // The queued values come down to 0, 1, 2, 0, 1, 2. A 0 keeps the shot and a 1 or 2 backs away,
  // so the fourth decision repeats the first.
  EXPECT_EQ(names, (std::vector<std::string>{"2х", "назад", "назад", "2х", "назад", "назад"}));
}

TEST(OpponentRules, DamagedActionPointsStopTheDecision) {
  OpponentFixture g;
  // The text is set on the control itself, since setMonsterAp is for numbers. The conversion must
  // reject the whole text and not settle for the leading 5.
  g.battle()[BattleWindow::MonsterAp].setText("5a");
  try {
    ChooseMonsterAction(*g.world);
    FAIL() << "expected a conversion error";
  } catch (const tk::Error& e) {
    EXPECT_STREQ(e.what(), "'5a' is not a valid integer value");
  }
}

TEST(OpponentRules, HeroActionPointsAreReadOnlyByA3) {
  OpponentFixture g;
  g.fill(g.monster(), {{"Mana", "0"}, {"Health", "100"}, {"MaxHealth", "100"}});
  // Works as a tripwire: a decision that reads the hero's points throws on this text, and one that
  // does not read them goes through.
  g.battle()[BattleWindow::HeroAP].setText("x");
  g.world->battle.Distance = 2;
  // Two points at distance 2 with nothing unlocked: stage A finds no action and C3 turns that into
  // a step forward, without a look at the hero's points.
  g.setMonsterAp(2);
  EXPECT_EQ(ChooseMonsterAction(*g.world).name, "вперед");
  g.setMonsterAp(0);
  EXPECT_EQ(ChooseMonsterAction(*g.world).name, "защита");
  // One point at distance 2 reaches A3, which has to compare the hero's points, so the conversion
  // fails here for the first time.
  g.setMonsterAp(1);
  EXPECT_THROW(ChooseMonsterAction(*g.world), tk::Error);
}

TEST(OpponentRules, DamagedManaStopsTheDecision) {
  OpponentFixture g;
  // Health, MaxHealth and the action points hold valid numbers, which leaves Mana as the field
  // whose conversion must stop the decision.
  g.fill(g.monster(), {{"Mana", ""}, {"Health", "100"}, {"MaxHealth", "100"}});
  g.setMonsterAp(3);
  EXPECT_THROW(ChooseMonsterAction(*g.world), tk::Error);
}

}  // namespace
}  // namespace velloran::testing
