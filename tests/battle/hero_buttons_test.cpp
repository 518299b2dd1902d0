// SPDX-License-Identifier: GPL-3.0-or-later
// Each hero button is wired to its own action.
#include "battle_fixture.h"
#include "names/fields.h"

namespace velloran::testing {
namespace {

// Clicks one battle button per case and identifies the action that answered by the event line it
// leaves. A case carries the button, a distance at which its action is accepted, and the expected
// line with its amount. The test body builds one state that suits all the cases, so nothing but
// the button and the distance varies. An accepted action ends by passing the turn, which the last
// check confirms.
struct ButtonCase {
  const char* button;
  int distance;
  const char* line;
};
// Readable test names in the runner's output.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.button; }

class HeroButtonTest : public BattleTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(HeroButtonTest, ClickPerformsItsAction) {
  const ButtonCase& c = GetParam();
  world->battle.Distance = c.distance;
  world->HealPotions = 5;
  world->ManaPotions = 5;
  // Ten points are lacking but the reserve holds 5, so the Image42 line says 5.
  hero().set(Field::Health, 90);
  hero().set(Field::Mana, 100);
  // Mana is already at MaxMana, so this bonus lifts the cap to 101 and gives Image43 exactly 1 to
  // restore. Starting at 99 instead would leave Image12 short of the 100 it needs.
  world->HeroBonus.Mana = 1;
  // A drawn 0 means no stun, so Image17 and Image32 log a plain blow.
  draws({0});
  click(c.button);
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(last(), c.line);
  EXPECT_EQ(world->battle.HeroTurn, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, HeroButtonTest,
    ::testing::Values(ButtonCase{"Image6", 2, "Ян подходит к Волку"}, ButtonCase{"Image5", 2, "Ян отходит от Волка"},
                      ButtonCase{"Image7", 2, "Ян защищается"}, ButtonCase{"Image4", 1, "Ян ударил Волка = 10"},
                      ButtonCase{"Image17", 1, "Ян ударил Волка = 5"},
                      ButtonCase{"Image31", 1, "Ян пробил доспехи Волка = 10"},
                      ButtonCase{"Image32", 1, "Ян ударил Волка = 10"},
                      ButtonCase{"Image8", 2, "Ян выстрелил в Волка = 5"},
                      ButtonCase{"Image33", 2, "Ян прицельно выстрелил в Волка = 10"},
                      ButtonCase{"Image34", 2, "Ян два раза выстрелил в Волка = 15"},
                      ButtonCase{"Image35", 3, "Ян два раза выстрелил в Волка = 11"},
                      ButtonCase{"Image9", 2, "Ян применил заклинание \"Утопление\" на Волка = 5"},
                      ButtonCase{"Image10", 2, "Ян применил заклинание \"Молния\" на Волка = 7"},
                      ButtonCase{"Image11", 2, "Ян применил заклинание \"Камнепад\" на Волка = 10"},
                      ButtonCase{"Image12", 2, "Ян применил заклинание \"Огненный шар\" на Волка = 15"},
                      ButtonCase{"Image13", 2, "Ян вылечил 10 Е.Ж."}, ButtonCase{"Image14", 2, "Ян увеличил силу на 5"},
                      ButtonCase{"Image15", 2, "Ян увеличил защиту на 2"},
                      ButtonCase{"Image16", 2, "Ян увеличил скорость на 2 ходов"},
                      ButtonCase{"Image42", 2, "Ян вылечил 5"}, ButtonCase{"Image43", 2, "Ян востановил 1 маны"}),
    [](const auto& testInfo) { return std::string(testInfo.param.button); });

}  // namespace
}  // namespace velloran::testing
