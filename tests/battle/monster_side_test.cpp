// SPDX-License-Identifier: GPL-3.0-or-later
// The Monster's actions are the same code with the sides exchanged.
#include "battle_fixture.h"
#include "names/battle_window_names.h"
#include "names/fields.h"

namespace velloran::testing {
namespace {

// Runs the battle actions with the monster as the acting side and checks that costs, bonuses and
// counters land on the monster while damage lands on the hero. The constructor gives the monster
// the turn, and the tests call the action functions directly with Side::Monster; the hero's
// replies go through button clicks. An accepted action passes the turn, so a test that makes the
// monster act twice calls turnTo in between. Expected numbers follow from the plain sheets of
// BattleTest, changed where a test needs it.
class MonsterSideTest : public BattleTest {
 protected:
  MonsterSideTest() { turnTo(Side::Monster); }
};

// Defence works as a percentage taken off the blow: 10 damage against Defence 20 gives 80 x 10 /
// 100 = 8, so Health ends at 92.
TEST_F(MonsterSideTest, AttackStrikesTheHero) {
  world->battle.Distance = 1;
  hero().set(Field::Defence, 20);
  Attack(w(), Side::Monster);
  EXPECT_EQ(field(Side::Hero, "Health"), 92);
  EXPECT_EQ(field(Side::Monster, "Health"), 100);
  EXPECT_EQ(ap(Side::Monster), 9);
  EXPECT_EQ(ap(Side::Hero), 10);
  EXPECT_EQ(last(), "Волк ударил Яна = 8");
  EXPECT_EQ(world->battle.HeroTurn, 1);
  EXPECT_TRUE(gaugesDrawn());
}

// The stun takes two points without stopping at zero, 1 - 2 = -1. The click works because Stun has
// passed the turn, and Defend then adds 0 / 14 + 3, giving -1 + 3 = 2.
TEST_F(MonsterSideTest, StunLeavesTheHeroBelowZeroWhoCanStillDefend) {
  world->battle.Distance = 1;
  setAp(Side::Hero, 1);
  draws({1});
  Stun(w(), Side::Monster);
  EXPECT_EQ(ap(Side::Hero), -1);
  EXPECT_EQ(last(), "Волк ударил и оглушил Яна = 5");
  click("Image7");
  EXPECT_EQ(ap(Side::Hero), 2);
  EXPECT_EQ(world->battle.HeroTurn, 0);
}

TEST_F(MonsterSideTest, StepForwardBringsTheFightersCloser) {
  StepForward(w(), Side::Monster);
  EXPECT_EQ(world->battle.Distance, 1);
  EXPECT_EQ(battle()[BattleWindow::Monster].left(), 335);
  EXPECT_EQ(last(), "Волк подходит к Яну");
  // The first step handed the turn to the hero; without this the step back would be ignored.
  turnTo(Side::Monster);
  StepBack(w(), Side::Monster);
  EXPECT_EQ(world->battle.Distance, 2);
  EXPECT_EQ(last(), "Волк отходит от Яна");
  EXPECT_EQ(ap(Side::Monster), 8);
}

// Dexterity 14 gives 14 / 14 + 3 = 4 points, so 2 becomes 6. With Defence raised from 0 to 10, the
// hero's blow of 10 does 90 x 10 / 100 = 9.
TEST_F(MonsterSideTest, DefendRaisesTheMonstersDefence) {
  monster().set(Field::Dexterity, 14);
  setAp(Side::Monster, 2);
  Defend(w(), Side::Monster);
  EXPECT_EQ(field(Side::Monster, "Defence"), 10);
  EXPECT_TRUE(world->battle.MonsterDefending);
  EXPECT_FALSE(world->battle.HeroDefending);
  EXPECT_EQ(ap(Side::Monster), 6);
  EXPECT_EQ(last(), "Волк защищается");
  // The hero's next blow meets the raised Defence.
  world->battle.Distance = 1;
  click("Image4");
  EXPECT_EQ(field(Side::Monster, "Health"), 91);
}

// Protection writes its 20 / 4 = 5 to the bonus and leaves the sheet alone. Strengthening
// recomputes the sheet, and that is when the 5 shows up in Defence.
TEST_F(MonsterSideTest, ProtectionWaitsForTheMonstersOwnRecompute) {
  monster().set(Field::Intellegence, 20);
  Protection(w(), Side::Monster);
  EXPECT_EQ(world->MonsterBonus.Defence, 5);
  EXPECT_EQ(world->HeroBonus.Defence, 0);
  EXPECT_EQ(field(Side::Monster, "Defence"), 0);
  EXPECT_EQ(world->battle.MonsterProtectionTurns, 3);
  EXPECT_EQ(world->battle.HeroProtectionTurns, 0);
  EXPECT_EQ(last(), "Волк увеличил защиту на 5");
  turnTo(Side::Monster);
  Strengthening(w(), Side::Monster);
  EXPECT_EQ(field(Side::Monster, "Defence"), 7);  // 0 / 3 + 5 + 2
  EXPECT_EQ(field(Side::Monster, "Streight"), 20);
  EXPECT_EQ(world->battle.MonsterStrengthTurns, 3);
  EXPECT_EQ(field(Side::Hero, "Defence"), 0) << "the hero's sheet is not recomputed";
}

// Intellegence 16 gives 16 / 4 = 4 turns, for 4 points and 40 mana.
TEST_F(MonsterSideTest, HasteCountsTheMonstersTurns) {
  monster().set(Field::Intellegence, 16);
  setAp(Side::Monster, 5);
  Haste(w(), Side::Monster);
  EXPECT_EQ(world->battle.MonsterHasteTurns, 4);
  EXPECT_EQ(world->battle.HeroHasteTurns, 0);
  EXPECT_EQ(field(Side::Monster, "Mana"), 60);
  EXPECT_EQ(ap(Side::Monster), 1);
  EXPECT_EQ(last(), "Волк увеличил скорость на 4 ходов");
}

TEST_F(MonsterSideTest, FireballHandsTheTurnToTheHero) {
  monster().set(Field::Intellegence, 20);
  hero().set(Field::Resist, 10);
  Fireball(w(), Side::Monster);
  EXPECT_EQ(ap(Side::Monster), 0);
  EXPECT_EQ(field(Side::Monster, "Mana"), 0);
  // 20 x 75 / 50 = 30, and Resist 10 lets 90 x 30 / 100 = 27 through. The grouping matters, since
  // each integer division truncates.
  EXPECT_EQ(field(Side::Hero, "Health"), 100 - 90 * (20 * 75 / 50) / 100);
  EXPECT_EQ(last(), "Волк применил заклинание \"Огненный шар\" на Яна = 27");
  EXPECT_EQ(world->battle.HeroTurn, 1);
}

TEST_F(MonsterSideTest, HealingIsCappedByTheMonstersTotals) {
  world->MonsterBonus.Health = 15;
  // A deliberately huge bonus on the other side: if the cap were taken from the hero's totals,
  // Health would rise past 100 + 15 = 115.
  world->HeroBonus.Health = 1000;
  monster().set(Field::Health, 115);
  Healing(w(), Side::Monster);
  EXPECT_EQ(field(Side::Monster, "Health"), 115);
  EXPECT_EQ(field(Side::Monster, "Mana"), 90);
  EXPECT_EQ(ap(Side::Monster), 8);
  EXPECT_EQ(last(), "Волк вылечил 10 Е.Ж.");
}

TEST_F(MonsterSideTest, NothingHappensOnTheHerosTurn) {
  turnTo(Side::Hero);
  // At distance 1 with full points, an Attack that skipped the turn check would show up in the
  // hero's Health.
  world->battle.Distance = 1;
  using Action = void (*)(World&, Side);
  for (Action a :
       {StepForward, StepBack, Defend, Attack, Stun, PiercingStrike, StrongStun, Shot, PreciseShot, DoubleShot,
        DoubleStunningShot, Drowning, Lightning, Rockfall, Fireball, Healing, Strengthening, Protection, Haste})
    a(w(), Side::Monster);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(ap(Side::Monster), 10);
  EXPECT_EQ(field(Side::Hero, "Health"), 100);
  EXPECT_EQ(world->battle.Distance, 1);
  // The turn check comes before the refresh, unlike a refusal for lack of points, which still
  // draws the gauges.
  EXPECT_FALSE(battle()[BattleWindow::HealthM].hasSurface());
  EXPECT_EQ(world->battle.HeroTurn, 1);
}

TEST_F(MonsterSideTest, RefusedMonsterActionKeepsItsTurn) {
  setAp(Side::Monster, 0);
  world->battle.Distance = 1;
  DoubleShot(w(), Side::Monster);
  EXPECT_EQ(field(Side::Hero, "Health"), 100);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(world->battle.HeroTurn, 0);
  EXPECT_TRUE(gaugesDrawn());
}

TEST_F(MonsterSideTest, MonstersKillingShotRewardsTheMonster) {
  hero().set(Field::Health, 4);
  fill(hero(), {{"Streight", "1"}, {"Dexterity", "1"}, {"Intellegence", "1"}, {"Wisdom", "1"}});
  world->battle.Distance = 2;
  // The queue is consumed in order, so the stun draw has to precede the gold draw.
  draws({0, 17});  // no stun; then the gold
  DoubleStunningShot(w(), Side::Monster);
  // The report gives the full 15 damage although 4 Health were left, and no line break separates
  // the death notice from the reward.
  EXPECT_EQ(log(), "Волк два раза выстрелил в Яна = 15\r\nЯн убит!Волк получил 40 опыта\r\nВолк получил 17 золота");
  EXPECT_EQ(field(Side::Monster, "Gold"), 17);
  EXPECT_EQ(world->battle.HeroTurn, 1);
}

}  // namespace
}  // namespace velloran::testing
