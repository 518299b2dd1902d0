// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle_fixture.h"
#include "names/battle_window_names.h"
#include "names/fields.h"

namespace velloran::testing {
namespace {

// Checks the two potion buttons, Image42 for health and Image43 for mana, each drawing on a
// reserve kept in the world. A draught pours what the hero lacks up to the maximum plus the
// equipment bonus, limited by the reserve, then updates the button's hint, logs the amount and
// passes the turn. It requires 2 action points but spends none, and it neither reseeds nor redraws
// the gauges. Refused clicks leave sheet, reserves, hint, log and turn alone.
struct HealCase {
  // Also becomes part of the test name, so it must be unique within the suite and consist of
  // letters, digits or underscores.
  const char* label;
  // Equipment bonus added to MaxHealth, which the fixture sets to 100.
  int bonus;
  int health;
  int reserve;
  // Expected pour: min(reserve, 100 + bonus - health), but not below 0.
  int amount;
};
// Readable test names in the runner's output.
void PrintTo(const HealCase& c, std::ostream* os) { *os << c.label; }

class HealingPotionTest : public BattleTest, public ::testing::WithParamInterface<HealCase> {};

// With bonus 20 and Health 70 the hero lacks 120 - 70 = 50; a reserve of 30 pours just 30. At
// Health -5 without a bonus he lacks 105. A pour of 0 still counts as an action: it is logged and
// ends the turn.
TEST_P(HealingPotionTest, PoursWhatTheHeroLacksUpToTheReserve) {
  const HealCase& c = GetParam();
  world->HeroBonus.Health = c.bonus;
  hero().set(Field::Health, c.health);
  world->HealPotions = c.reserve;
  const auto ticks = clock.ticks;
  click("Image42");
  EXPECT_EQ(field(Side::Hero, "Health"), c.health + c.amount);
  EXPECT_EQ(world->HealPotions, c.reserve - c.amount);
  EXPECT_EQ(battle()[BattleWindow::Image42].hint(), "Вылечить(" + std::to_string(c.reserve - c.amount) + ")");
  EXPECT_EQ(last(), "Ян вылечил " + std::to_string(c.amount));
  EXPECT_EQ(log(), "Ян вылечил " + std::to_string(c.amount) + "\r\n");
  // The 2 points are a condition, not a price.
  EXPECT_EQ(ap(Side::Hero), 10);
  EXPECT_EQ(world->battle.HeroTurn, 0);
  EXPECT_EQ(clock.ticks, ticks);
  EXPECT_FALSE(battle()[BattleWindow::HealthM].hasSurface());
}

INSTANTIATE_TEST_SUITE_P(Potions, HealingPotionTest,
                         ::testing::Values(HealCase{"ReserveCoversTheNeed", 20, 70, 100, 50},
                                           HealCase{"ReserveRunsDry", 20, 70, 30, 30},
                                           HealCase{"FullHealthPoursNothing", 20, 120, 100, 0},
                                           HealCase{"NegativeHealth", 0, -5, 500, 105},
                                           // Above the cap the hero lacks nothing: the potion
                                           // neither drains health nor refills the reserve.
                                           HealCase{"AboveTheCap", 0, 130, 40, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// The reserve of 30 is exactly what a hero at 70 lacks, so it runs out on the first draught.
// Afterwards the hero is hurt again and has the turn and the points, which leaves the empty
// reserve as the reason for the refusal.
TEST_F(BattleTest, EmptiedReserveRefusesFurtherDraughts) {
  hero().set(Field::Health, 70);
  world->HealPotions = 30;
  click("Image42");
  ASSERT_EQ(world->HealPotions, 0);
  turnTo(Side::Hero);
  hero().set(Field::Health, 10);
  click("Image42");
  // The button stays on screen with nothing left; the refusal happens in the click.
  EXPECT_TRUE(battle()[BattleWindow::Image42].visible());
  EXPECT_EQ(field(Side::Hero, "Health"), 10);
  EXPECT_EQ(world->battle.HeroTurn, 1);
  EXPECT_EQ(log(), "Ян вылечил 30\r\n");
}

// One refused click: the button, the hero's points and the amount placed in both reserves.
struct RefusedPotion {
  const char* button;
  int ap;
  int reserve;
};

class RefusedPotionTest : public BattleTest, public ::testing::WithParamInterface<RefusedPotion> {};

TEST_P(RefusedPotionTest, ChangesNothing) {
  const RefusedPotion& c = GetParam();
  setAp(Side::Hero, c.ap);
  // Health and Mana are both low, so a draught that slipped through would change the sheet.
  hero().set(Field::Health, 10);
  hero().set(Field::Mana, 10);
  world->HealPotions = c.reserve;
  world->ManaPotions = c.reserve;
  const std::string hint = ByName(battle(), c.button).hint();
  click(c.button);
  EXPECT_EQ(field(Side::Hero, "Health"), 10);
  EXPECT_EQ(field(Side::Hero, "Mana"), 10);
  EXPECT_EQ(world->HealPotions, c.reserve);
  EXPECT_EQ(world->ManaPotions, c.reserve);
  EXPECT_EQ(ByName(battle(), c.button).hint(), hint);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(world->battle.HeroTurn, 1);
}

// The rows cover too few points with a full reserve, and an empty or negative reserve with plenty
// of points.
INSTANTIATE_TEST_SUITE_P(Potions, RefusedPotionTest,
                         ::testing::Values(RefusedPotion{"Image42", 1, 100},  // needs 2 though it spends none
                                           RefusedPotion{"Image42", 10, 0}, RefusedPotion{"Image42", 10, -3},
                                           RefusedPotion{"Image43", 1, 100}, RefusedPotion{"Image43", 10, 0}));

// The cap is 100 + 15 = 115. The first draught is limited by the reserve, 40 + 60 = 100, and the
// second by the cap, which takes 15 of 200 and leaves 185.
TEST_F(BattleTest, ManaPotionRefillsUpToMaxManaPlusEquipment) {
  world->HeroBonus.Mana = 15;
  hero().set(Field::Mana, 40);
  world->ManaPotions = 60;
  click("Image43");
  EXPECT_EQ(field(Side::Hero, "Mana"), 100);
  EXPECT_EQ(world->ManaPotions, 0);
  EXPECT_EQ(battle()[BattleWindow::Image43].hint(), "Востановить маны(0)");
  EXPECT_EQ(last(), "Ян востановил 60 маны");
  EXPECT_EQ(ap(Side::Hero), 10);
  EXPECT_EQ(world->battle.HeroTurn, 0);

  turnTo(Side::Hero);
  world->ManaPotions = 200;
  click("Image43");
  EXPECT_EQ(field(Side::Hero, "Mana"), 115);
  EXPECT_EQ(world->ManaPotions, 185);
  EXPECT_EQ(battle()[BattleWindow::Image43].hint(), "Востановить маны(185)");
  EXPECT_EQ(last(), "Ян востановил 15 маны");
}

// Health 10 and filled reserves would allow a healing draught, so the turn is what blocks it.
TEST_F(BattleTest, PotionsOutsideTheTurnDoNothing) {
  turnTo(Side::Monster);
  hero().set(Field::Health, 10);
  world->HealPotions = 50;
  world->ManaPotions = 50;
  click("Image42");
  click("Image43");
  EXPECT_EQ(world->HealPotions, 50);
  EXPECT_EQ(world->ManaPotions, 50);
  EXPECT_EQ(field(Side::Hero, "Health"), 10);
  EXPECT_EQ(log(), "");
}

// Health has to be converted before the amount is known, so the failure comes while the reserve is
// still whole.
TEST_F(BattleTest, DamagedHealthStopsThePotionBeforeTheReserveIsTouched) {
  world->HealPotions = 50;
  hero().setText(Field::Health, "");
  click("Image42");
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], "'' is not a valid integer value");
  EXPECT_EQ(world->HealPotions, 50);
  EXPECT_EQ(world->battle.HeroTurn, 1);
}

}  // namespace
}  // namespace velloran::testing
