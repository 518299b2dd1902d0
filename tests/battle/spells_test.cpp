// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle_fixture.h"
#include "names/battle_window_names.h"
#include "names/fields.h"

namespace velloran::testing {
namespace {

// Checks the hero's spells, cast from Image9 to Image16: four that strike the monster, then
// healing, strengthening, protection and haste. A cast first checks the turn, then reseeds, then
// tests points, mana and, for some spells, distance; a successful one pays, writes its line and
// passes the turn. The spells differ in what a refusal still does: the striking spells and healing
// redraw the gauges, strengthening and haste recompute the sheet, and protection does neither.
// Most numbers come from integer division of Intellegence, so the order of operations shows in the
// results.
struct OffensiveCase {
  // Serves as the test name, so it has to be unique and made of letters, digits or underscores.
  const char* label;
  const char* button;
  // Kept as text because it is written straight into the sheet's control.
  const char* intellegence;
  const char* resist;
  int distance;
  // Expected loss of Health; a negative value means the monster gains it.
  int damage;
  int apCost;
  int manaCost;
  const char* line;
};
// Readable test names in the runner's output.
void PrintTo(const OffensiveCase& c, std::ostream* os) { *os << c.label; }

class OffensiveSpellTest : public BattleTest, public ::testing::WithParamInterface<OffensiveCase> {};

// Intellegence is scaled first and Resist applied second, truncating both times. Lightning with 10
// against Resist 20 gives 10 x 38 / 50 = 7, then 80 x 7 / 100 = 5. Fireball gives 10 x 75 / 50 =
// 15, then 80 x 15 / 100 = 12.
TEST_P(OffensiveSpellTest, StrikesThroughResist) {
  const OffensiveCase& c = GetParam();
  hero().setText(Field::Intellegence, c.intellegence);
  monster().setText(Field::Resist, c.resist);
  world->battle.Distance = c.distance;
  click(c.button);
  EXPECT_TRUE(boxes.errors.empty());
  // Nothing clamps the damage here: Resist above 100 makes it negative, and 100 - (-5) leaves the
  // monster at 105.
  EXPECT_EQ(field(Side::Monster, "Health"), 100 - c.damage);
  EXPECT_EQ(ap(Side::Hero), 10 - c.apCost);
  EXPECT_EQ(field(Side::Hero, "Mana"), 100 - c.manaCost);
  EXPECT_EQ(last(), c.line);
  EXPECT_EQ(log(), std::string(c.line) + "\r\n");
  EXPECT_EQ(world->battle.HeroTurn, 0);
  EXPECT_TRUE(gaugesDrawn());
}

INSTANTIATE_TEST_SUITE_P(Spells, OffensiveSpellTest,
                         ::testing::Values(OffensiveCase{"Drowning", "Image9", "10", "20", 2, 4, 3, 10,
                                                         "Ян применил заклинание \"Утопление\" на Волка = 4"},
                                           OffensiveCase{"Lightning", "Image10", "10", "20", 3, 5, 4, 25,
                                                         "Ян применил заклинание \"Молния\" на Волка = 5"},
                                           OffensiveCase{"Rockfall", "Image11", "10", "20", 1, 8, 7, 50,
                                                         "Ян применил заклинание \"Камнепад\" на Волка = 8"},
                                           OffensiveCase{"Fireball", "Image12", "10", "20", 3, 12, 10, 100,
                                                         "Ян применил заклинание \"Огненный шар\" на Волка = 12"},
                                           OffensiveCase{"DrowningDealsZero", "Image9", "1", "20", 2, 0, 3, 10,
                                                         "Ян применил заклинание \"Утопление\" на Волка = 0"},
                                           // 33 x 38 / 50 = 25; 0 x 25 / 100 = 0 at Resist 100, and Resist 150 heals.
                                           OffensiveCase{"LightningFullResist", "Image10", "33", "100", 2, 0, 4, 25,
                                                         "Ян применил заклинание \"Молния\" на Волка = 0"},
                                           OffensiveCase{"RockfallNegative", "Image11", "10", "150", 2, -5, 7, 50,
                                                         "Ян применил заклинание \"Камнепад\" на Волка = -5"},
                                           // 7 x 75 / 50 = 10; 63 x 10 / 100 = 6.
                                           OffensiveCase{"FireballTruncates", "Image12", "7", "37", 1, 6, 10, 100,
                                                         "Ян применил заклинание \"Огненный шар\" на Волка = 6"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// One refused cast: the button, the hero's points, the Mana text and the distance.
struct RefusedSpell {
  const char* button;
  int ap;
  const char* mana;
  int distance;
};

class RefusedOffensiveTest : public BattleTest, public ::testing::WithParamInterface<RefusedSpell> {};

TEST_P(RefusedOffensiveTest, ChangesNothingButStillRefreshes) {
  const RefusedSpell& c = GetParam();
  setAp(Side::Hero, c.ap);
  hero().setText(Field::Mana, c.mana);
  world->battle.Distance = c.distance;
  click(c.button);
  EXPECT_EQ(field(Side::Monster, "Health"), 100);
  EXPECT_EQ(ap(Side::Hero), c.ap);
  EXPECT_EQ(hero().text(Field::Mana), c.mana);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(world->battle.HeroTurn, 1);
  // The gauges are drawn even though nothing was cast, so the refresh does not depend on success.
  EXPECT_TRUE(gaugesDrawn());
}

// Most rows fall one short of a cost, such as 24 mana for the 25 of Image10. Distance 1 blocks
// Image9 and Image10 but not Image11 or Image12, which are refused there for points or mana.
// Image12 is tested with 2 points because it asks for 3, not for the 10 it takes.
INSTANTIATE_TEST_SUITE_P(Spells, RefusedOffensiveTest,
                         ::testing::Values(RefusedSpell{"Image9", 10, "100", 1},  // drowning at 1
                                           RefusedSpell{"Image10", 10, "100", 1}, RefusedSpell{"Image9", 2, "100", 2},
                                           RefusedSpell{"Image9", 10, "9", 2}, RefusedSpell{"Image10", 3, "100", 2},
                                           RefusedSpell{"Image10", 10, "24", 3}, RefusedSpell{"Image11", 6, "100", 1},
                                           RefusedSpell{"Image11", 10, "49", 1}, RefusedSpell{"Image12", 2, "100", 1},
                                           RefusedSpell{"Image12", 10, "99", 1}, RefusedSpell{"Image13", 1, "100", 1},
                                           RefusedSpell{"Image13", 10, "9", 1}));

// The check and the price differ, so 3 points are enough and the hero ends at 3 - 10 = -7. Code
// that reads action points has to cope with negative values.
TEST_F(BattleTest, FireballRequiresThreeButCostsTen) {
  setAp(Side::Hero, 3);
  click("Image12");
  EXPECT_EQ(ap(Side::Hero), -7);
  EXPECT_EQ(field(Side::Hero, "Mana"), 0);
  EXPECT_EQ(world->battle.HeroTurn, 0);
}

// The first three casts cost 3, 2 and 3 points, leaving 2 of 10. Protection and haste are
// therefore refused, yet the clock still advances by one for them: reseeding comes before the cost
// check.
TEST_F(BattleTest, SpellsReseedAlthoughTheyDrawNothing) {
  draws({3});
  for (const char* button : {"Image9", "Image13", "Image14", "Image15", "Image16"}) {
    turnTo(Side::Hero);
    const auto ticks = clock.ticks;
    click(button);
    EXPECT_EQ(clock.ticks, ticks + 1) << button;
  }
  // The one queued number is still there, so no spell took a random draw.
  EXPECT_EQ(random.queue.size(), 1u);
}

TEST_F(BattleTest, HealingAddsIntellegence) {
  hero().set(Field::Health, 50);
  click("Image13");
  EXPECT_EQ(field(Side::Hero, "Health"), 60);
  EXPECT_EQ(field(Side::Hero, "Mana"), 90);
  EXPECT_EQ(ap(Side::Hero), 8);
  EXPECT_EQ(last(), "Ян вылечил 10 Е.Ж.");
  EXPECT_EQ(world->battle.HeroTurn, 0);
  EXPECT_TRUE(gaugesDrawn());
}

// The cap is 100 + 20 = 120, so 115 + 30 is cut to 120 while the log still says 30. The second
// cast heals nothing and is charged in full, another 10 mana and 2 points.
TEST_F(BattleTest, HealingStopsAtMaxHealthPlusEquipmentButReportsTheFullAmount) {
  world->HeroBonus.Health = 20;
  hero().set(Field::Health, 115);
  hero().set(Field::Intellegence, 30);
  click("Image13");
  EXPECT_EQ(field(Side::Hero, "Health"), 120);
  EXPECT_EQ(last(), "Ян вылечил 30 Е.Ж.");
  turnTo(Side::Hero);
  click("Image13");
  EXPECT_EQ(field(Side::Hero, "Health"), 120);
  EXPECT_EQ(field(Side::Hero, "Mana"), 80);
  EXPECT_EQ(ap(Side::Hero), 6);
}

// Mana and the raised Health are written before MaxHealth is converted for the cap. The failure
// keeps both writes, but the points, the log and the turn come later and stay untouched.
TEST_F(BattleTest, HealingWithDamagedMaxHealthKeepsWhatItWrote) {
  hero().set(Field::Health, 50);
  hero().setText(Field::MaxHealth, "сто");
  click("Image13");
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], "'сто' is not a valid integer value");
  EXPECT_EQ(field(Side::Hero, "Mana"), 90);
  EXPECT_EQ(field(Side::Hero, "Health"), 60);
  EXPECT_EQ(ap(Side::Hero), 10);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(world->battle.HeroTurn, 1);
}

// Intellegence 15 adds 15 / 2 = 7 to Streight, and the attack is recomputed from the new 17: 17 /
// 6 + 1 = 3 and 17 / 4 + 2 = 6. The equipment bonus is added after the division.
TEST_F(BattleTest, StrengtheningRaisesStreightAndTheAttackAtOnce) {
  hero().set(Field::Intellegence, 15);
  hero().set(Field::Streight, 10);
  world->HeroBonus.MinAt = 1;
  world->HeroBonus.MaxAt = 2;
  click("Image14");
  EXPECT_EQ(field(Side::Hero, "Streight"), 17);
  EXPECT_EQ(field(Side::Hero, "MinAt"), 17 / 6 + 1);
  EXPECT_EQ(field(Side::Hero, "MaxAt"), 17 / 4 + 2);
  EXPECT_EQ(field(Side::Hero, "Mana"), 80);
  EXPECT_EQ(ap(Side::Hero), 7);
  EXPECT_EQ(world->battle.HeroStrengthTurns, 3);
  EXPECT_EQ(last(), "Ян увеличил силу на 7");
  EXPECT_EQ(world->battle.HeroTurn, 0);
  EXPECT_FALSE(battle()[BattleWindow::HealthM].hasSurface());
}

// With 19 mana the cast falls one short of its 20, but the sheet is recomputed anyway. Defence is
// rebuilt from scratch, so the 77 is replaced by 2 and a temporary bonus held in the sheet is
// lost.
TEST_F(BattleTest, RefusedStrengtheningStillRecomputes) {
  hero().set(Field::Mana, 19);
  hero().set(Field::Defence, 77);  // e.g. a defending bonus
  click("Image14");
  EXPECT_EQ(field(Side::Hero, "Streight"), 10);
  EXPECT_EQ(field(Side::Hero, "Defence"), 2);
  EXPECT_EQ(world->battle.HeroStrengthTurns, 0);
  EXPECT_EQ(world->battle.HeroTurn, 1);
  EXPECT_EQ(log(), "");
}

// The gain of 15 / 4 = 3 goes into the bonus, 2 + 3 = 5, and the sheet keeps its 4 until something
// recomputes it.
TEST_F(BattleTest, ProtectionRaisesOnlyTheTotals) {
  hero().set(Field::Intellegence, 15);
  hero().set(Field::Defence, 4);
  world->HeroBonus.Defence = 2;
  click("Image15");
  EXPECT_EQ(world->HeroBonus.Defence, 5);
  EXPECT_EQ(field(Side::Hero, "Defence"), 4);
  EXPECT_EQ(field(Side::Hero, "Mana"), 70);
  EXPECT_EQ(ap(Side::Hero), 6);
  EXPECT_EQ(world->battle.HeroProtectionTurns, 3);
  EXPECT_EQ(last(), "Ян увеличил защиту на 3");
  EXPECT_EQ(world->battle.HeroTurn, 0);
  EXPECT_FALSE(battle()[BattleWindow::HealthM].hasSurface());
}

// Three points are one short of the cost. The 77 acts as a marker: a recompute would have replaced
// it, as it does after a refused strengthening.
TEST_F(BattleTest, RefusedProtectionDoesNotRecompute) {
  setAp(Side::Hero, 3);
  hero().set(Field::Defence, 77);
  click("Image15");
  EXPECT_EQ(field(Side::Hero, "Defence"), 77);
  EXPECT_EQ(world->HeroBonus.Defence, 0);
  EXPECT_EQ(world->battle.HeroTurn, 1);
}

struct HasteCase {
  int ap;
  const char* intellegence;
  int apAfter;
  // Intellegence / 4, truncated.
  int turns;
  const char* line;
};

class HasteTest : public BattleTest, public ::testing::WithParamInterface<HasteCase> {};

// A hero with 3 points passes the check and ends at -1. Intellegence 3 gives 3 / 4 = 0 turns, and
// that cast is still paid for, logged and ends the turn.
TEST_P(HasteTest, RequiresThreeCostsFour) {
  const HasteCase& c = GetParam();
  setAp(Side::Hero, c.ap);
  hero().setText(Field::Intellegence, c.intellegence);
  click("Image16");
  EXPECT_EQ(ap(Side::Hero), c.apAfter);
  EXPECT_EQ(field(Side::Hero, "Mana"), 60);
  EXPECT_EQ(world->battle.HeroHasteTurns, c.turns);
  EXPECT_EQ(last(), c.line);
  EXPECT_EQ(world->battle.HeroTurn, 0);
}

INSTANTIATE_TEST_SUITE_P(Spells, HasteTest,
                         ::testing::Values(HasteCase{3, "13", -1, 3, "Ян увеличил скорость на 3 ходов"},
                                           HasteCase{10, "3", 6, 0, "Ян увеличил скорость на 0 ходов"},
                                           HasteCase{5, "16", 1, 4, "Ян увеличил скорость на 4 ходов"}));

// Two points are too few, so mana and turn stay as they were, yet Defence drops from the marker 77
// to the recomputed 2.
TEST_F(BattleTest, HasteRecomputesWhetherOrNotCast) {
  hero().set(Field::Defence, 77);
  setAp(Side::Hero, 2);
  click("Image16");
  EXPECT_EQ(field(Side::Hero, "Defence"), 2);
  EXPECT_EQ(world->battle.HeroHasteTurns, 0);
  EXPECT_EQ(world->battle.HeroTurn, 1);
  EXPECT_EQ(field(Side::Hero, "Mana"), 100);
}

// The count is assigned, not added: 20 / 4 = 5 becomes 8 / 4 = 2 rather than 7. The second cast is
// affordable because the first leaves 6 points and 60 mana.
TEST_F(BattleTest, RecastingHasteReplacesItsCount) {
  hero().set(Field::Intellegence, 20);
  click("Image16");
  EXPECT_EQ(world->battle.HeroHasteTurns, 5);
  turnTo(Side::Hero);
  hero().set(Field::Intellegence, 8);
  click("Image16");
  EXPECT_EQ(world->battle.HeroHasteTurns, 2);
}

// Outside the turn even the side effects of a refusal are absent: no reseeding, no recompute of
// the marker 77 and no drawn gauge. The turn check must therefore stay ahead of all three.
TEST_F(BattleTest, SpellClicksOutsideTheTurnDoNothing) {
  turnTo(Side::Monster);
  hero().set(Field::Defence, 77);
  const auto ticks = clock.ticks;
  for (const char* button : {"Image9", "Image10", "Image11", "Image12", "Image13", "Image14", "Image15", "Image16"})
    click(button);
  EXPECT_EQ(clock.ticks, ticks);
  EXPECT_EQ(field(Side::Hero, "Mana"), 100);
  EXPECT_EQ(field(Side::Hero, "Defence"), 77);
  EXPECT_FALSE(battle()[BattleWindow::HealthM].hasSurface());
}

}  // namespace
}  // namespace velloran::testing
