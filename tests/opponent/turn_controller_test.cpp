// SPDX-License-Identifier: GPL-3.0-or-later
// The turn controller: one tick of the battle timer per turn of the Monster.
#include "opponent/turn_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/actions.h"
#include "files/chronicle.h"
#include "names/battle_window_names.h"
#include "names/fields.h"
#include "names/start_dialog_names.h"
#include "opponent/opponent.h"
#include "opponent_fixture.h"
#include "ui/battle_window.h"

namespace velloran::testing {
namespace {

// Drives the battle timer one tick at a time and checks the order of work in a Monster's turn: a
// chronicle record, the end of its own defence and timed effects, its choice and action with
// defending as the fallback, and the upkeep of the hero's defence, effects and sheet. Tests plant
// counters and sheet values in the shared World, tick, and read them back. A tick works only while
// HeroTurn is 0: monsterTick sets that itself, whereas tests that open with a hero's action call
// app.tick, because the action has already passed the turn.
struct Controller : OpponentFixture {
  Controller() { fighters(); }
  std::vector<std::string> chronicle() const { return DecodeChronicle(text("Memo2")); }
  // Defence as RecomputeDerived writes it.
  static int derivedDefence(const CharacterSheet& s) { return s.get(Field::Dexterity) / 3 + s.bonus().Defence + 2; }
};

TEST(TurnController, TickOnTheHerosTurnDoesNothing) {
  // Every effect that a tick could advance is armed here, so a tick that ignored HeroTurn would
  // show up in a counter, a flag, the points or the defence.
  Controller g;
  g.world->battle.MonsterDefending = true;
  g.world->battle.HeroDefending = true;
  g.world->battle.MonsterHasteTurns = 2;
  g.world->battle.HeroHasteTurns = 2;
  g.world->battle.MonsterStrengthTurns = 1;
  g.setMonsterAp(0);
  // This gives the chronicle a line to pick up, so the empty Memo2 below shows that no record was
  // made and not merely that there was nothing to record.
  LogLine(*g.world, "Ян защищается");
  const std::string memo1 = g.text("Memo1");
  const std::string defence = g.monster().text(Field::Defence);

  g.app.tick(g.battle()[BattleWindow::Timer1]);

  EXPECT_EQ(g.world->battle.HeroTurn, 1);
  EXPECT_EQ(g.text("Memo1"), memo1);
  EXPECT_EQ(g.text("Memo2"), "");
  EXPECT_EQ(g.monster().text(Field::Defence), defence);
  EXPECT_EQ(g.monsterAp(), 0);
  EXPECT_TRUE(g.world->battle.MonsterDefending);
  EXPECT_TRUE(g.world->battle.HeroDefending);
  EXPECT_EQ(g.world->battle.MonsterHasteTurns, 2);
  EXPECT_EQ(g.world->battle.HeroHasteTurns, 2);
  EXPECT_EQ(g.world->battle.MonsterStrengthTurns, 1);
}

TEST(TurnController, RecordsTheChronicleBeforeAndAfterTheMonstersAction) {
  Controller g;
  g.setHeroAp(3);
  Defend(*g.world, Side::Hero);
  ASSERT_EQ(g.world->battle.HeroTurn, 0);
  // With no points the Monster's rules choose to defend, which makes the second recorded line
  // predictable.
  g.setMonsterAp(0);

  g.app.tick(g.battle()[BattleWindow::Timer1]);

  EXPECT_EQ(g.lines("Memo2"), 2);
  // The hero's line must come first: it is recorded before the Monster's action replaces the last
  // event. Memo2 holds the lines encoded, hence the decoding before the comparison.
  EXPECT_EQ(g.chronicle(), (std::vector<std::string>{"Ян защищается", "Волк защищается"}));
  EXPECT_EQ(g.world->battle.HeroTurn, 1);
}

TEST(TurnController, EveryMonsterTickAddsTwoChronicleLinesAndOneLogLine) {
  Controller g;
  // No hero action comes between these ticks, yet both records are still made each time: five
  // ticks leave 10 chronicle lines and 5 log lines.
  for (int turn = 1; turn <= 5; ++turn) {
    g.monsterTick();
    EXPECT_EQ(g.lines("Memo2"), 2 * turn);
    EXPECT_EQ(g.lines("Memo1"), turn);
    EXPECT_EQ(g.world->battle.HeroTurn, 1);
  }
}

TEST(TurnController, MonstersDefenceBonusComesOffBeforeItActs) {
  Controller g;
  // 17 is not what the sheet derives (14 / 3 + 2 = 6), so the 7 expected below proves that the
  // bonus of 10 was subtracted and not that the sheet was recomputed.
  g.monster().set(Field::Defence, 17);
  g.world->battle.MonsterDefending = true;
  g.world->battle.Distance = 1;
  g.setMonsterAp(1);  // A2: the attack

  g.monsterTick();

  EXPECT_FALSE(g.world->battle.MonsterDefending);
  EXPECT_EQ(g.get(g.monster(), "Defence"), 7);
  // rfind with position 0 is a starts-with test; the damage after the equals sign is left open.
  EXPECT_EQ(g.text("LastEvent").rfind("Волк ударил Яна = ", 0), 0u) << g.text("LastEvent");
}

TEST(TurnController, MonstersDefenceCoversTheHerosTurnAndEndsAtItsNextTick) {
  Controller g;
  const int base = g.get(g.monster(), "Defence");
  // Defending from 0 points brings 14 / 14 + 3 = 4, which are the points the second tick decides
  // with.
  g.setMonsterAp(0);
  g.monsterTick();  // A1: defends
  EXPECT_TRUE(g.world->battle.MonsterDefending);
  EXPECT_EQ(g.get(g.monster(), "Defence"), base + 10);

  g.monsterTick();  // 4 AP at distance 2, nothing unlocked: steps forward
  EXPECT_FALSE(g.world->battle.MonsterDefending);
  EXPECT_EQ(g.get(g.monster(), "Defence"), base);
  EXPECT_EQ(g.world->battle.Distance, 1);
}

TEST(TurnController, HerosDefenceBonusComesOffAfterTheMonstersAction) {
  Controller g;
  g.setHeroAp(2);
  Defend(*g.world, Side::Hero);
  // Dexterity 14 derives a defence of 6, so the hero stands at 16 while the Monster acts and
  // returns to 6 by the end of the tick.
  EXPECT_EQ(g.get(g.hero(), "Defence"), Controller::derivedDefence(g.hero()) + 10);

  g.app.tick(g.battle()[BattleWindow::Timer1]);

  EXPECT_FALSE(g.world->battle.HeroDefending);
  EXPECT_EQ(g.get(g.hero(), "Defence"), Controller::derivedDefence(g.hero()));
}

TEST(TurnController, HerosStrengtheningEndsOnTheThirdTick) {
  Controller g;
  g.fill(g.hero(), {{"Streight", "30"}, {"Mana", "20"}});
  g.setHeroAp(3);
  Strengthening(*g.world, Side::Hero);
  // The spell adds half of Intellegence, 20 / 2 = 10, and the same sum is worked out again to take
  // it off when the counter runs out. A change of Intellegence in between would leave the two out
  // of step.
  ASSERT_EQ(g.world->battle.HeroStrengthTurns, 3);
  ASSERT_EQ(g.get(g.hero(), "Streight"), 40);

  g.app.tick(g.battle()[BattleWindow::Timer1]);
  EXPECT_EQ(g.world->battle.HeroStrengthTurns, 2);
  EXPECT_EQ(g.get(g.hero(), "Streight"), 40);
  g.monsterTick();
  EXPECT_EQ(g.world->battle.HeroStrengthTurns, 1);
  EXPECT_EQ(g.get(g.hero(), "Streight"), 40);
  g.monsterTick();
  EXPECT_EQ(g.world->battle.HeroStrengthTurns, 0);
  EXPECT_EQ(g.get(g.hero(), "Streight"), 30);  // Intellegence 20 / 2
  EXPECT_EQ(g.get(g.hero(), "MinAt"), 5);
  EXPECT_EQ(g.get(g.hero(), "MaxAt"), 7);
  // One tick more with the counter at 0: if the end were handled again, Streight would drop to 20.
  g.monsterTick();
  EXPECT_EQ(g.get(g.hero(), "Streight"), 30);
}

TEST(TurnController, HerosProtectionReachesDefenceAndEndsOnTheThirdTick) {
  Controller g;
  const int base = g.get(g.hero(), "Defence");
  g.fill(g.hero(), {{"Mana", "30"}});
  g.setHeroAp(4);
  Protection(*g.world, Side::Hero);
  // The spell raises only the bonus; the Defence field keeps its 6 until the recompute in the next
  // tick makes it 11.
  ASSERT_EQ(g.world->HeroBonus.Defence, 5);
  EXPECT_EQ(g.get(g.hero(), "Defence"), base);

  g.app.tick(g.battle()[BattleWindow::Timer1]);
  EXPECT_EQ(g.get(g.hero(), "Defence"), base + 5);  // the recompute shows it
  EXPECT_EQ(g.world->battle.HeroProtectionTurns, 2);
  g.monsterTick();
  EXPECT_EQ(g.world->battle.HeroProtectionTurns, 1);
  g.monsterTick();
  EXPECT_EQ(g.world->battle.HeroProtectionTurns, 0);
  EXPECT_EQ(g.world->HeroBonus.Defence, 0);
  EXPECT_EQ(g.get(g.hero(), "Defence"), base);
}

TEST(TurnController, HerosHasteGivesAPointPerTickAboveTen) {
  Controller g;
  g.fill(g.hero(), {{"Intellegence", "13"}});
  g.world->battle.HeroHasteTurns = 3;
  g.setHeroAp(10);
  // Haste may carry the points past 10, unlike defending, which stops there. The fourth tick finds
  // the counter at 0 and adds nothing.
  for (int expected : {11, 12, 13, 13}) {
    g.monsterTick();
    EXPECT_EQ(g.heroAp(), expected);
  }
  EXPECT_EQ(g.world->battle.HeroHasteTurns, 0);
}

TEST(TurnController, HerosSheetIsRecomputedEveryMonsterTick) {
  Controller g;
  // The planted 99s must vanish although no effect of the hero's has ended. The Monster's sheet
  // differs: it is recomputed only when one of its timed effects ends.
  g.fill(g.hero(), {{"MinAt", "99"}, {"MaxAt", "99"}, {"Resist", "99"}});
  g.monsterTick();
  EXPECT_EQ(g.get(g.hero(), "MinAt"), 2);
  EXPECT_EQ(g.get(g.hero(), "MaxAt"), 3);
  EXPECT_EQ(g.get(g.hero(), "Resist"), 4);
}

// The three situations in which the rules settle on a choice that cannot be
// performed: each ends the Monster's turn in the same tick, by defending.
struct StallCase {
  const char* label;
  int ap;
  int distance;
  bool bow;
  std::vector<const char*> unlocked;
  const char* choice;  // what the rules settle on
  int apAfter;         // defending: ap + 14 / 14 + 3, at most 10
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << c.label; }

class Stall : public ::testing::TestWithParam<StallCase> {};

// In apAfter the first 14 is the fighters' Dexterity, so defending is worth 4 points: -7 becomes
// -3, 5 becomes 9, and 10 stays at the limit. Points below zero are valid input and may still be
// below zero after the turn.
const StallCase kStalls[] = {
    {"NegativePointsAtCloseRangeBackAway", -2, 1, false, {"Image22"}, "назад", 2},
    {"NegativePointsAtRangeStepForward", -1, 3, false, {}, "вперед", 3},
    {"StunnedDeepAtTwo", -7, 2, true, {"Image22", "Image18"}, "вперед", -3},
    {"BowAtThreeWithTwoPoints", 2, 3, true, {"Image22"}, "выстрел", 6},
    {"NothingUnlockedAtCloseRange", 5, 1, false, {}, "", 9},
    {"NothingUnlockedAtCloseRangeWithTen", 10, 1, true, {"Image27"}, "", 10},
};

TEST_P(Stall, MonsterDefendsInTheSameTick) {
  const StallCase& c = GetParam();
  Controller g;
  g.setMonsterAp(c.ap);
  g.world->battle.Distance = c.distance;
  g.world->MonsterHasBow = c.bow;
  for (const char* b : c.unlocked) ByName(g.battle(), b).show();
  g.world->battle.HeroTurn = 0;
  // Without this check the test could pass for the wrong reason, with a Monster that chose to
  // defend in the first place.
  ASSERT_EQ(ChooseMonsterAction(*g.world).name, c.choice);
  const int defence = g.get(g.monster(), "Defence");

  g.app.tick(g.battle()[BattleWindow::Timer1]);

  EXPECT_EQ(g.world->battle.HeroTurn, 1);
  // The distance is unchanged even where the rules picked a step, so the chosen move was refused
  // before it touched anything; the single line in Memo1 says the same of the log.
  EXPECT_EQ(g.world->battle.Distance, c.distance);
  EXPECT_EQ(g.monsterAp(), c.apAfter);
  EXPECT_TRUE(g.world->battle.MonsterDefending);
  EXPECT_EQ(g.get(g.monster(), "Defence"), defence + 10);
  EXPECT_EQ(g.text("LastEvent"), "Волк защищается");
  EXPECT_EQ(g.lines("Memo1"), 1);
  EXPECT_EQ(g.lines("Memo2"), 2);
  EXPECT_TRUE(g.boxes.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Opponent, Stall, ::testing::ValuesIn(kStalls),
                         [](const ::testing::TestParamInfo<StallCase>& testInfo) {
                           return std::string(testInfo.param.label);
                         });

TEST(TurnController, StalledChoiceStillRunsTheHerosBookkeeping) {
  Controller g;
  g.setMonsterAp(5);
  g.world->battle.Distance = 1;  // nothing unlocked: no choice
  g.setHeroAp(4);
  Defend(*g.world, Side::Hero);  // 4 + 1 + 3 = 8
  // The counters are set after Defend so that the tick is the first thing to act on them. The hero
  // enters it with 8 points and haste makes them 9, which shows that the fallback path does not
  // skip the hero's upkeep.
  g.world->battle.HeroHasteTurns = 2;
  g.world->battle.HeroStrengthTurns = 2;

  g.app.tick(g.battle()[BattleWindow::Timer1]);

  EXPECT_EQ(g.text("LastEvent"), "Волк защищается");
  EXPECT_FALSE(g.world->battle.HeroDefending);
  EXPECT_EQ(g.get(g.hero(), "Defence"), Controller::derivedDefence(g.hero()));
  EXPECT_EQ(g.heroAp(), 9);
  EXPECT_EQ(g.world->battle.HeroHasteTurns, 1);
  EXPECT_EQ(g.world->battle.HeroStrengthTurns, 1);
}

// The Monster's timed spells end like the hero's, before its counters count down.
TEST(TurnController, MonstersStrengtheningEndsWhenItsCounterIsOne) {
  Controller g;
  g.fill(g.monster(), {{"Streight", "40"}, {"MinAt", "99"}, {"MaxAt", "99"}});
  g.world->battle.MonsterStrengthTurns = 1;
  // The flag is set while Defence is still the plain 6, which exposes the order of steps: removing
  // 10 gives -4, the recompute restores 6, and defending makes 16. With the recompute first, the
  // result would be 6.
  g.world->battle.MonsterDefending = true;
  g.setMonsterAp(0);  // defends after the recompute

  g.monsterTick();

  EXPECT_EQ(g.world->battle.MonsterStrengthTurns, 0);
  EXPECT_EQ(g.get(g.monster(), "Streight"), 30);
  EXPECT_EQ(g.get(g.monster(), "MinAt"), 5);
  EXPECT_EQ(g.get(g.monster(), "MaxAt"), 7);
  // Recomputed after the old bonus came off, then defended afresh.
  EXPECT_EQ(g.get(g.monster(), "Defence"), Controller::derivedDefence(g.monster()) + 10);
}

TEST(TurnController, MonstersProtectionEndsWhenItsCounterIsOne) {
  Controller g;
  g.world->MonsterBonus.Defence = 5;
  // The stale 99 shows whether the recompute ran, and the order matters again: the bonus has to be
  // cleared first, or Defence would come out as 11 and not 6.
  g.monster().set(Field::Defence, 99);
  g.world->battle.MonsterProtectionTurns = 1;
  g.world->battle.Distance = 3;
  g.setMonsterAp(3);  // steps forward

  g.monsterTick();

  EXPECT_EQ(g.world->battle.MonsterProtectionTurns, 0);
  // derivedDefence reads the same bonus, so without this check a leftover 5 would appear on both
  // sides of the next comparison and go unnoticed.
  EXPECT_EQ(g.world->MonsterBonus.Defence, 0);
  EXPECT_EQ(g.get(g.monster(), "Defence"), Controller::derivedDefence(g.monster()));
  EXPECT_EQ(g.world->battle.Distance, 2);
}

TEST(TurnController, MonstersCountersRunDownAtTheStartOfEachTick) {
  Controller g;
  // The counters start one apart so that the effects end on different ticks: strengthening on the
  // second, protection on the third. The recompute that the first ending causes must leave the
  // other bonus in place.
  g.world->battle.MonsterProtectionTurns = 3;
  g.world->battle.MonsterStrengthTurns = 2;
  g.world->MonsterBonus.Defence = 5;
  g.fill(g.monster(), {{"Streight", "40"}, {"MinAt", "99"}});
  g.setMonsterAp(0);
  g.monsterTick();
  EXPECT_EQ(g.world->battle.MonsterProtectionTurns, 2);
  EXPECT_EQ(g.world->battle.MonsterStrengthTurns, 1);
  // Nothing ended: the Monster's sheet is not recomputed.
  EXPECT_EQ(g.get(g.monster(), "MinAt"), 99);
  EXPECT_EQ(g.get(g.monster(), "Streight"), 40);
  g.monsterTick();
  EXPECT_EQ(g.world->battle.MonsterProtectionTurns, 1);
  EXPECT_EQ(g.world->battle.MonsterStrengthTurns, 0);
  EXPECT_EQ(g.get(g.monster(), "Streight"), 30);
  EXPECT_EQ(g.get(g.monster(), "MinAt"), 5);
  EXPECT_EQ(g.world->MonsterBonus.Defence, 5);
  g.monsterTick();
  EXPECT_EQ(g.world->battle.MonsterProtectionTurns, 0);
  EXPECT_EQ(g.world->MonsterBonus.Defence, 0);
  // Counters stay at 0 and do not go negative, and the strength bonus is not taken off a second
  // time.
  g.monsterTick();
  EXPECT_EQ(g.world->battle.MonsterProtectionTurns, 0);
  EXPECT_EQ(g.get(g.monster(), "Streight"), 30);
}

TEST(TurnController, MonstersHasteGivesAPointBeforeItDecides) {
  Controller g;
  g.world->battle.MonsterHasteTurns = 2;
  // With 0 points the Monster would defend. The step back shows that the haste point arrived
  // before the choice was made, and the step then spends it.
  g.setMonsterAp(0);
  g.setHeroAp(5);

  g.monsterTick();  // 1 AP at distance 2 against a hero with 5: steps back

  EXPECT_EQ(g.world->battle.MonsterHasteTurns, 1);
  EXPECT_EQ(g.world->battle.Distance, 3);
  EXPECT_EQ(g.monsterAp(), 0);
  EXPECT_EQ(g.text("LastEvent"), "Волк отходит от Яна");
}

TEST(TurnController, MonstersCastHasteGivesItsTurnsOfPoints) {
  Controller g;
  g.fill(g.monster(), {{"Intellegence", "16"}, {"Mana", "40"}});
  g.unlock({"Image30"});
  g.setMonsterAp(5);

  g.monsterTick();  // B11: haste
  // Counters run down at the start of a tick, before the action, so the tick that casts haste does
  // not use up one of its turns. The spell takes all 40 mana and 4 of the 5 points.
  EXPECT_EQ(g.world->battle.MonsterHasteTurns, 4);
  EXPECT_EQ(g.get(g.monster(), "Mana"), 0);
  EXPECT_EQ(g.monsterAp(), 1);

  // One point at the start of each of the next four ticks, then none.
  std::vector<int> seen;
  for (int tick = 0; tick < 5; ++tick) {
    g.monsterTick();
    // The counter is sampled and not the points, because the Monster's own actions spend and
    // regain points in the same ticks.
    seen.push_back(g.world->battle.MonsterHasteTurns);
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 0, 0}));
}

TEST(TurnController, MonstersCastStrengtheningIsTakenBackOnItsThirdTick) {
  Controller g;
  g.fill(g.monster(), {{"Streight", "30"}, {"Mana", "20"}});
  g.unlock({"Image28"});
  g.setMonsterAp(3);

  g.monsterTick();  // B9: strengthening
  // All three turns remain after the casting tick. The next two ticks leave 2 and 1 with Streight
  // still at 40, and the third takes the 10 back.
  ASSERT_EQ(g.world->battle.MonsterStrengthTurns, 3);
  EXPECT_EQ(g.get(g.monster(), "Streight"), 40);
  g.monsterTick();
  g.monsterTick();
  EXPECT_EQ(g.get(g.monster(), "Streight"), 40);
  EXPECT_EQ(g.world->battle.MonsterStrengthTurns, 1);
  g.monsterTick();
  EXPECT_EQ(g.get(g.monster(), "Streight"), 30);
  EXPECT_EQ(g.world->battle.MonsterStrengthTurns, 0);
  EXPECT_EQ(g.get(g.monster(), "MinAt"), 5);
}

TEST(TurnController, MonsterKillingTheHeroStopsTheTimer) {
  Controller g;
  g.fill(g.hero(), {{"Health", "1"}, {"Defence", "0"}});
  g.world->battle.Distance = 1;
  g.setMonsterAp(1);

  g.monsterTick();

  EXPECT_FALSE(g.battle()[BattleWindow::Timer1].enabled());
  EXPECT_LE(g.get(g.hero(), "Health"), 0);
  // The turn passes even when the blow is fatal, so HeroTurn alone does not tell that the battle
  // is over; the stopped timer does.
  EXPECT_EQ(g.world->battle.HeroTurn, 1);
  EXPECT_TRUE(g.boxes.errors.empty());
  const std::string log = g.text("Memo1");
  // monsterTick hands the turn back to the Monster, so only the ended battle can keep the log from
  // growing here.
  g.monsterTick();
  EXPECT_EQ(g.text("Memo1"), log);
}

// The player holds a button down while the Monster's tick ends the battle: every
// button goes, and the release lands on the press ring still shown over it.
TEST(TurnController, AButtonHeldWhileTheMonsterKillsTheHeroLosesItsRingOnRelease) {
  Controller g;
  g.fill(g.hero(), {{"Health", "1"}, {"Defence", "0"}});
  g.world->battle.Distance = 1;
  g.setMonsterAp(1);
  tk::Control& defend = g.battle()[BattleWindow::Image7];
  tk::Control& ring = g.battle()[BattleWindow::Press];
  g.app.mouseDown(defend, tk::MouseButton::Left);
  ASSERT_TRUE(ring.visible());

  g.monsterTick();
  ASSERT_FALSE(defend.visible());
  // The pressed button is hidden by now, so the release goes to the ring, which must clean up
  // after itself without its button.
  g.app.mouseUp(ring, tk::MouseButton::Left, true);

  EXPECT_FALSE(ring.visible());
  EXPECT_EQ(ring.left(), -100);
  EXPECT_TRUE(g.boxes.errors.empty());
}

TEST(TurnController, ManualControlStopsTheTicks) {
  Controller g;
  g.dialog()[StartDialog::CheckBox1].show();
  g.app.toggle(g.dialog()[StartDialog::CheckBox1]);
  g.world->battle.HeroDefending = true;
  // The turn stays with the Monster and nothing is recorded or ended. Once manual control is off
  // again, a plain app.tick is enough to play the turn that was still waiting.
  g.monsterTick();
  EXPECT_EQ(g.world->battle.HeroTurn, 0);
  EXPECT_TRUE(g.world->battle.HeroDefending);
  EXPECT_EQ(g.text("Memo2"), "");
  g.app.toggle(g.dialog()[StartDialog::CheckBox1]);
  g.app.tick(g.battle()[BattleWindow::Timer1]);
  EXPECT_EQ(g.world->battle.HeroTurn, 1);
  EXPECT_FALSE(g.world->battle.HeroDefending);
}

TEST(TurnController, DamagedCaptionStopsTheTickWhereItIsRead) {
  Controller g;
  // A counter of 1 makes this tick end the strengthening, and that needs Intellegence to work out
  // the amount to take back. This is where the unreadable caption is met.
  g.world->battle.MonsterStrengthTurns = 1;
  g.monster().setText(Field::Intellegence, "2o");

  g.monsterTick();

  ASSERT_EQ(g.boxes.errors.size(), 1u);
  EXPECT_EQ(g.boxes.errors[0], "'2o' is not a valid integer value");
  EXPECT_EQ(g.lines("Memo2"), 1);  // the first record was made
  // The counter keeps its 1 because the read fails before the countdown. That lets the tick after
  // the repair still end the effect; counting down first would leave the bonus on the sheet for
  // good.
  EXPECT_EQ(g.world->battle.MonsterStrengthTurns, 1);
  EXPECT_EQ(g.world->battle.HeroTurn, 0);

  g.monster().setText(Field::Intellegence, "20");
  g.app.tick(g.battle()[BattleWindow::Timer1]);
  EXPECT_EQ(g.world->battle.HeroTurn, 1);
  EXPECT_EQ(g.world->battle.MonsterStrengthTurns, 0);
}

TEST(TurnController, DirectCallBehavesLikeTheTimer) {
  Controller a, b;
  a.world->battle.HeroTurn = 0;
  b.world->battle.HeroTurn = 0;
  // The handler is called without the toolkit's timer in between, and both memos must match those
  // of a real tick.
  Timer1Timer(*a.world);
  b.app.tick(b.battle()[BattleWindow::Timer1]);
  EXPECT_EQ(a.text("Memo1"), b.text("Memo1"));
  EXPECT_EQ(a.text("Memo2"), b.text("Memo2"));
}

TEST(TurnController, ARefusedChoiceThatEndsTheBattleLeavesNoDefenceAfterTheKill) {
  Controller g;
  // A bow at distance 3 with 2 points chooses a shot the rules then refuse; the
  // refusal's refresh finds the hero already fallen and ends the battle.
  g.world->MonsterHasBow = true;
  g.world->battle.Distance = 3;
  g.setMonsterAp(2);
  // The hero falls without any action, so the timer is still running when the tick starts and the
  // end of the battle is only discovered inside it.
  g.hero().setText(Field::Health, "0");
  g.monsterTick();
  EXPECT_FALSE(g.battle()[BattleWindow::Timer1].enabled());
  // After a refusal the controller has to look at whether the battle is still on before it falls
  // back to defending, or the log would gain a line after its end.
  EXPECT_EQ(g.text("Memo1").find("защищается"), std::string::npos) << g.text("Memo1");
  EXPECT_FALSE(g.world->battle.MonsterDefending);
}

}  // namespace
}  // namespace velloran::testing
