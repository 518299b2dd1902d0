// SPDX-License-Identifier: GPL-3.0-or-later
#include <vector>

#include "battle_fixture.h"
#include "names/battle_window_names.h"
#include "names/fields.h"

namespace velloran::testing {
namespace {

using Action = void (*)(World&, Side);

// Checks the weapon buttons of the battle window: damage, cost, stun, refusals and the order in
// which random draws are taken. A test sets the hero's range, the Monster's defence and the
// distance, queues draws and clicks a button, then reads health, action points, messages and the
// turn. On the hero's turn a click re-seeds, draws the stun if the weapon has one, checks points
// and reach, and only then draws the damage. A performed attack hands over the turn; a refused one
// keeps it but still refreshes. The expected numbers rest on the fixture's 100 health and 10
// points.
struct WeaponCase {
  const char* label;
  const char* button;
  int minAt, maxAt, defence, distance;
  std::vector<long long> draws;  // S first for the stunning actions, then R
  int damage;
  int cost;
  const char* line;
};
// Readable test names in the runner's output.
void PrintTo(const WeaponCase& c, std::ostream* os) { *os << c.label; }

class WeaponDamageTest : public BattleTest, public ::testing::WithParamInterface<WeaponCase> {};

TEST_P(WeaponDamageTest, DealsItsDamageAndReportsIt) {
  const WeaponCase& c = GetParam();
  hero().set(Field::MinAt, c.minAt);
  hero().set(Field::MaxAt, c.maxAt);
  monster().set(Field::Defence, c.defence);
  world->battle.Distance = c.distance;
  for (long long v : c.draws) random.queue.push_back(v);
  click(c.button);
  EXPECT_TRUE(boxes.errors.empty());
  // A negative damage raises the health: -5 gives 105, with no cap at 100.
  EXPECT_EQ(field(Side::Monster, "Health"), 100 - c.damage);
  EXPECT_EQ(ap(Side::Hero), 10 - c.cost);
  EXPECT_EQ(last(), c.line);
  EXPECT_EQ(log(), std::string(c.line) + "\r\n");
  // The turn passes only when the attack was carried out, so this also rules out a refusal.
  EXPECT_EQ(world->battle.HeroTurn, 0);
  // R is reduced modulo MaxAt - MinAt, so equal bounds must leave nothing queued beyond the stun
  // draw.
  EXPECT_TRUE(random.queue.empty()) << "every queued draw is used";
}

// Spread 0 draws nothing for R, so those rows queue only the stun draw.
INSTANTIATE_TEST_SUITE_P(
    Weapons, WeaponDamageTest,
    ::testing::Values(
        WeaponCase{"Attack10vs20", "Image4", 10, 10, 20, 1, {}, 8, 1, "Ян ударил Волка = 8"},
        WeaponCase{"Shot10vs20At2", "Image8", 10, 10, 20, 2, {}, 4, 2, "Ян выстрелил в Волка = 4"},
        WeaponCase{"Shot10vs20At1", "Image8", 10, 10, 20, 1, {}, 8, 2, "Ян выстрелил в Волка = 8"},
        WeaponCase{"Double10vs20At2", "Image34", 10, 10, 20, 2, {}, 13, 4, "Ян два раза выстрелил в Волка = 13"},
        WeaponCase{"Stun10vs20", "Image17", 10, 10, 20, 1, {0}, 5, 3, "Ян ударил Волка = 5"},
        WeaponCase{"StrongStun10vs20", "Image32", 10, 10, 20, 1, {0}, 10, 5, "Ян ударил Волка = 10"},
        WeaponCase{"Pierce10vs20", "Image31", 10, 10, 20, 1, {}, 10, 4, "Ян пробил доспехи Волка = 10"},
        WeaponCase{"Precise10vs20At3", "Image33", 10, 10, 20, 3, {}, 8, 3, "Ян прицельно выстрелил в Волка = 8"},
        WeaponCase{"DoubleStun10vs20At2", "Image35", 10, 10, 20, 2, {0}, 13, 5, "Ян два раза выстрелил в Волка = 13"},
        // A zero range: every exact 0 becomes 1; the double shots are 5.
        WeaponCase{"AttackZero", "Image4", 0, 0, 20, 1, {}, 1, 1, "Ян ударил Волка = 1"},
        WeaponCase{"StunZero", "Image17", 0, 0, 20, 1, {0}, 1, 3, "Ян ударил Волка = 1"},
        WeaponCase{"StrongStunZero", "Image32", 0, 0, 20, 1, {0}, 1, 5, "Ян ударил Волка = 1"},
        WeaponCase{"PierceZero", "Image31", 0, 0, 20, 1, {}, 1, 4, "Ян пробил доспехи Волка = 1"},
        WeaponCase{"ShotZero", "Image8", 0, 0, 20, 2, {}, 1, 2, "Ян выстрелил в Волка = 1"},
        WeaponCase{"PreciseZero", "Image33", 0, 0, 20, 2, {}, 1, 3, "Ян прицельно выстрелил в Волка = 1"},
        WeaponCase{"DoubleZero", "Image34", 0, 0, 20, 3, {}, 5, 4, "Ян два раза выстрелил в Волка = 5"},
        WeaponCase{"DoubleStunZero", "Image35", 0, 0, 20, 1, {0}, 5, 5, "Ян два раза выстрелил в Волка = 5"},
        // R in 0..7 for MinAt 4, MaxAt 12; a queued 8 comes out as 0.
        WeaponCase{"AttackLowestR", "Image4", 4, 12, 50, 1, {0}, 2, 1, "Ян ударил Волка = 2"},
        WeaponCase{"AttackHighestR", "Image4", 4, 12, 50, 1, {7}, 5, 1, "Ян ударил Волка = 5"},
        WeaponCase{"AttackRNeverReachesSpread", "Image4", 4, 12, 50, 1, {8}, 2, 1, "Ян ударил Волка = 2"},
        // Defence 100: only the stuns let MinAt through, and the pierce ignores it.
        WeaponCase{"AttackFullDefence", "Image4", 9, 15, 100, 1, {3}, 1, 1, "Ян ударил Волка = 1"},
        WeaponCase{"ShotFullDefence", "Image8", 9, 15, 100, 1, {3}, 1, 2, "Ян выстрелил в Волка = 1"},
        WeaponCase{"PreciseFullDefence", "Image33", 9, 15, 100, 1, {3}, 1, 3, "Ян прицельно выстрелил в Волка = 1"},
        WeaponCase{"DoubleFullDefence", "Image34", 9, 15, 100, 1, {3}, 5, 4, "Ян два раза выстрелил в Волка = 5"},
        WeaponCase{"StunFullDefence", "Image17", 9, 15, 100, 1, {0, 3}, 4, 3, "Ян ударил Волка = 4"},
        WeaponCase{"StrongStunFullDefence", "Image32", 9, 15, 100, 1, {0, 3}, 9, 5, "Ян ударил Волка = 9"},
        WeaponCase{"PierceFullDefence", "Image31", 9, 15, 100, 1, {3}, 12, 4, "Ян пробил доспехи Волка = 12"},
        // Step by step with truncation: 67 x 12 / 100 = 8; (8 / 3) x 2 + 5 = 9.
        WeaponCase{"ShotTruncates", "Image8", 7, 17, 33, 2, {5}, 4, 2, "Ян выстрелил в Волка = 4"},
        WeaponCase{"DoubleTruncates", "Image34", 7, 17, 33, 3, {5}, 9, 4, "Ян два раза выстрелил в Волка = 9"},
        // The stun halves MinAt + 67 x 5 / 100 = 7 + 3: 5.
        WeaponCase{"StunTruncates", "Image17", 7, 17, 33, 1, {0, 5}, 5, 3, "Ян ударил Волка = 5"},
        // Defence above 100 heals: a negative result is dealt unchanged.
        WeaponCase{"AttackNegative", "Image4", 10, 10, 150, 1, {}, -5, 1, "Ян ударил Волка = -5"},
        WeaponCase{"ShotNegative", "Image8", 10, 10, 150, 2, {}, -2, 2, "Ян выстрелил в Волка = -2"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

struct StunCase {
  const char* label;
  const char* button;
  // Action points taken from the target when the stun draw is 1.
  int stun;
  const char* line;
};
// Readable test names in the runner's output.
void PrintTo(const StunCase& c, std::ostream* os) { *os << c.label; }

class StunningTest : public BattleTest, public ::testing::WithParamInterface<StunCase> {};

// The target has 1 point, so a stun of 2 leaves -1 and a stun of 3 leaves -2: the points are not
// held at zero. The default range is 10 to 10, so the single queued draw is the stun. The double
// shot at distance 1 deals 10 x 2 + 5 = 25.
TEST_P(StunningTest, DrawOfOneStunsBelowZero) {
  const StunCase& c = GetParam();
  world->battle.Distance = 1;
  setAp(Side::Monster, 1);
  draws({1});
  click(c.button);
  EXPECT_EQ(ap(Side::Monster), 1 - c.stun);
  EXPECT_EQ(last(), c.line);
}

TEST_P(StunningTest, DrawOfZeroLeavesTheTargetsPoints) {
  const StunCase& c = GetParam();
  world->battle.Distance = 1;
  setAp(Side::Monster, 1);
  draws({0});
  click(c.button);
  EXPECT_EQ(ap(Side::Monster), 1);
  // The turn has passed, so the attack did take place and only the stun failed.
  EXPECT_EQ(world->battle.HeroTurn, 0);
}

INSTANTIATE_TEST_SUITE_P(Weapons, StunningTest,
                         ::testing::Values(StunCase{"Stun", "Image17", 2, "Ян ударил и оглушил Волка = 5"},
                                           StunCase{"StrongStun", "Image32", 3, "Ян ударил и оглушил Волка = 10"},
                                           StunCase{"DoubleStunningShot", "Image35", 2,
                                                    "Ян два раза выстрелил в Волка = 25 и оглушил его"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(BattleTest, StunIsDrawnBeforeTheDamage) {
  hero().set(Field::MinAt, 4);
  hero().set(Field::MaxAt, 12);
  world->battle.Distance = 1;
  // With no defence the damage is 4 + 6 = 10, and the stun takes 3 of the Monster's 10 points.
  // Drawn the other way round, R would be 1 and the damage 5, so the health check would catch a
  // swap.
  draws({1, 6});  // S = 1, then R = 6
  click("Image32");
  EXPECT_EQ(field(Side::Monster, "Health"), 100 - 10);
  EXPECT_EQ(ap(Side::Monster), 7);
}

TEST_F(BattleTest, RefusedStunStillDrawsTheStunButNotTheDamage) {
  hero().set(Field::MinAt, 4);
  hero().set(Field::MaxAt, 12);
  world->battle.Distance = 2;  // out of reach
  draws({1, 6});
  click("Image17");
  ASSERT_EQ(random.queue.size(), 1u);
  // The stun draw is gone and the damage draw is still waiting. The stun is thus decided before
  // reach is checked, and a drawn 1 has no effect on the target when the attack is refused.
  EXPECT_EQ(random.queue.front(), 6);
  EXPECT_EQ(ap(Side::Monster), 10);
}

// Image4 has no stun draw, and the refusal comes before R, so the queue stays whole even though
// the spread of 8 would need a draw.
TEST_F(BattleTest, RefusedAttackDrawsNothing) {
  hero().set(Field::MinAt, 4);
  hero().set(Field::MaxAt, 12);
  setAp(Side::Hero, 0);
  world->battle.Distance = 1;
  draws({6});
  click("Image4");
  EXPECT_EQ(random.queue.size(), 1u);
}

TEST_F(BattleTest, WeaponAttacksReseedOnceFromTheClock) {
  const auto ticks = clock.ticks;
  world->battle.Distance = 1;
  click("Image4");
  EXPECT_EQ(clock.ticks, ticks + 1);
  // The first attack handed the turn over; without taking it back, the second click would be
  // ignored before the re-seed.
  turnTo(Side::Hero);
  setAp(Side::Hero, 0);
  click("Image17");  // refused, but re-seeded
  EXPECT_EQ(clock.ticks, ticks + 2);
}

// A weapon with too few points or too great a distance; either one alone is enough for a refusal.
struct RefusedWeapon {
  const char* button;
  int ap;
  int distance;
};

class RefusedWeaponTest : public BattleTest, public ::testing::WithParamInterface<RefusedWeapon> {};

TEST_P(RefusedWeaponTest, ChangesNothingButStillRefreshes) {
  const RefusedWeapon& c = GetParam();
  setAp(Side::Hero, c.ap);
  world->battle.Distance = c.distance;
  click(c.button);
  EXPECT_EQ(field(Side::Monster, "Health"), 100);
  EXPECT_EQ(ap(Side::Hero), c.ap);
  EXPECT_EQ(ap(Side::Monster), 10);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(last(), "");
  // The turn stays with the hero, who can still choose another action.
  EXPECT_EQ(world->battle.HeroTurn, 1);
  // The gauges are drawn although nothing changed, because a refusal on the hero's own turn still
  // ends in a refresh.
  EXPECT_TRUE(gaugesDrawn());
}

// The first row for each button has one point less than its cost, as with 2 points for Image17,
// which costs 3. A second row with 10 points fails by distance alone. Image33, Image34 and Image35
// are refused for points only, since distance 3 is within their reach.
INSTANTIATE_TEST_SUITE_P(Weapons, RefusedWeaponTest,
                         ::testing::Values(RefusedWeapon{"Image4", 0, 1}, RefusedWeapon{"Image4", 10, 2},
                                           RefusedWeapon{"Image17", 2, 1}, RefusedWeapon{"Image17", 10, 2},
                                           RefusedWeapon{"Image31", 3, 1}, RefusedWeapon{"Image31", 10, 3},
                                           RefusedWeapon{"Image32", 4, 1}, RefusedWeapon{"Image32", 10, 2},
                                           RefusedWeapon{"Image8", 1, 1}, RefusedWeapon{"Image8", 10, 3},  // shot at 3
                                           RefusedWeapon{"Image33", 2, 3}, RefusedWeapon{"Image34", 3, 3},
                                           RefusedWeapon{"Image35", 4, 3}));

// Whose turn it is gets checked before anything else. Unlike a refusal, this click neither
// re-seeds nor takes the stun draw, and the gauge gets no surface because no refresh runs.
TEST_F(BattleTest, WeaponClickOutsideTheTurnDoesNotEvenRefresh) {
  turnTo(Side::Monster);
  world->battle.Distance = 1;
  const auto ticks = clock.ticks;
  draws({1});
  click("Image17");
  EXPECT_EQ(clock.ticks, ticks);
  EXPECT_EQ(random.queue.size(), 1u);
  EXPECT_FALSE(battle()[BattleWindow::HealthM].hasSurface());
  EXPECT_EQ(field(Side::Monster, "Health"), 100);
}

TEST_F(BattleTest, DamagedTargetDefenceStopsBeforeAnyChange) {
  world->battle.Distance = 1;
  // The second character is the letter O, not a zero, so the caption cannot be read as a number.
  monster().setText(Field::Defence, "1O");
  click("Image4");
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], "'1O' is not a valid integer value");
  EXPECT_EQ(field(Side::Monster, "Health"), 100);
  EXPECT_EQ(ap(Side::Hero), 10);
  EXPECT_EQ(world->battle.HeroTurn, 1);
  // The error leaves the click before its refresh, so the gauge was not drawn either.
  EXPECT_FALSE(battle()[BattleWindow::HealthM].hasSurface());
}

// The target's points are read only when there is something to subtract. With a stun draw of 0 the
// unreadable caption goes unnoticed and the blow lands.
TEST_F(BattleTest, DamagedTargetPointsFailOnlyWhenTheStunLands) {
  world->battle.Distance = 1;
  battle()[BattleWindow::MonsterAp].setText("x");
  draws({0});
  click("Image17");
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(field(Side::Monster, "Health"), 95);
  turnTo(Side::Hero);
  draws({1});
  click("Image17");
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], "'x' is not a valid integer value");
  // The second blow fails before the health is written, so only the first 5 points of damage are
  // missing.
  EXPECT_EQ(field(Side::Monster, "Health"), 95);
}

// A blow's numbers stop at the 32-bit bounds: a huge blow leaves the Monster
// at the lowest health there is, never alive again by wrapping around, and a
// product too large for 32 bits counts as the largest.
TEST_F(BattleTest, ArithmeticStopsAtThe32BitBounds) {
  const struct {
    const char* what;
    const char* button;  // Image31: MinAt + R; Image4: (100 - Defence) x (MinAt + R) / 100
    // A defence of -2000000000 makes 100 - Defence equal 2000000100, which still fits; the product
    // with MinAt does not.
    std::int32_t health, minAt, defence;
    // In the second case the product is held at 2147483647, and a hundredth of it, 21474836, is
    // the damage. In the third, the exact result would be -4294966647, so the health stops at
    // INT32_MIN.
    std::int32_t after;
  } cases[] = {
      {"exact within the bounds", "Image31", 2147483647, 2147483646, 0, 1},
      {"a product past the bound", "Image4", 2147483647, 2000000000, -2000000000, 2147483647 - 2147483647 / 100},
      {"health past the lowest bound", "Image31", -2147483000, 2147483647, 0, INT32_MIN},  // the last: it kills
  };
  for (const auto& c : cases) {
    world->battle.Distance = 1;
    // The previous blow passed the turn and spent points, so both are restored for each case; 5
    // points cover Image31 and Image4 alike.
    world->battle.HeroTurn = 1;
    hero().set(Field::MinAt, c.minAt);
    // Equal bounds leave no random part, so the damage depends on MinAt alone.
    hero().set(Field::MaxAt, c.minAt);
    monster().set(Field::Health, c.health);
    monster().set(Field::Defence, c.defence);
    battle()[BattleWindow::HeroAP].setText("5");
    click(c.button);
    EXPECT_EQ(field(Side::Monster, "Health"), c.after) << c.what;
  }
}

TEST_F(BattleTest, InvertedRangeDrawsNoRandomPart) {
  // MinAt above MaxAt: Random of a negative bound is 0 and takes no draw.
  world->battle.Distance = 1;
  // The spread is 3 - 9 = -6, so R is 0 and the pierce deals MinAt alone: 100 - 9 = 91.
  hero().set(Field::MinAt, 9);
  hero().set(Field::MaxAt, 3);
  draws({5});
  click("Image31");
  EXPECT_EQ(field(Side::Monster, "Health"), 91);
  EXPECT_EQ(random.queue.size(), 1u);
}

TEST_F(BattleTest, NamesAreUsedAsTheCaptionsStand) {
  openBattle("Сэр Ян", "Серый волк");
  world->battle.Distance = 1;
  click("Image4");
  // The target's form is the caption with one letter added, whatever the name is; only the end of
  // a two-word name changes.
  EXPECT_EQ(last(), "Сэр Ян ударил Серый волка = 10");
}

}  // namespace
}  // namespace velloran::testing
