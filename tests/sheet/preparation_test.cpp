// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/preparation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/action_table.h"
#include "names/battle_window_names.h"
#include "names/fields.h"
#include "support/game_fixture.h"
#include "toolkit/error.h"
#include "toolkit/integer.h"

namespace velloran {
namespace {

using testing::GameFixture;

// A sheet as loading and equipment leave it: attributes, and the four derived
// fields holding exactly the equipment totals.
void loaded(const CharacterSheet& s, int streight, int dexterity, int intellegence, int wisdom) {
  // Health and Mana are set for both sides of a fight, but the zeros in the derived fields matter
  // most: a test that wants equipment totals has to write them after this call, or they are wiped.
  GameFixture::fill(
      s, {{"Health", "50"}, {"Mana", "10"}, {"Defence", "0"}, {"Resist", "0"}, {"MinAt", "0"}, {"MaxAt", "0"}});
  s.set(Field::Streight, streight);
  s.set(Field::Dexterity, dexterity);
  s.set(Field::Intellegence, intellegence);
  s.set(Field::Wisdom, wisdom);
}

// The equipment totals 3, 0, 2 and 6 for Defence, Resist, MinAt and MaxAt become 9, 5, 2 and 7, so
// the step adds 6, 5, 0 and 1 from the attributes to what the fields already hold.
TEST(Preparation, SideStepGivesDerivedValuesAndActionPoints) {
  GameFixture g;
  loaded(g.hero(), 5, 14, 0, 9);
  g.hero().set(Field::Defence, 3);
  g.hero().set(Field::MinAt, 2);
  g.hero().set(Field::MaxAt, 6);
  PrepareSide(g.hero(), g.battle()[BattleWindow::HeroAP]);
  EXPECT_EQ(g.hero().text(Field::Defence), "9");
  EXPECT_EQ(g.hero().text(Field::Resist), "5");
  EXPECT_EQ(g.hero().text(Field::MinAt), "2");
  EXPECT_EQ(g.hero().text(Field::MaxAt), "7");
  EXPECT_EQ(g.text("HeroAP"), "4");
}

// The expected texts fit 3 plus dexterity / 14 with the fraction dropped: 13 still gives 3, 14
// gives 4, 28 gives 5, and a dexterity of -14 takes one point away.
TEST(Preparation, ActionPointsFromDexterity) {
  const std::pair<int, const char*> cases[] = {{13, "3"}, {14, "4"}, {28, "5"}, {-14, "2"}, {0, "3"}};
  for (const auto& [dexterity, ap] : cases) {
    GameFixture g;
    loaded(g.monster(), 10, dexterity, 0, 0);
    PrepareSide(g.monster(), g.battle()[BattleWindow::MonsterAp]);
    EXPECT_EQ(g.text("MonsterAp"), ap) << dexterity;
  }
}

// Two routes to the derived values have to give the same four texts. Negative attributes are among
// the rows because rounding below zero is where two formulas would drift apart first.
TEST(Preparation, AgreesWithRecomputeDerived) {
  const int values[][4] = {{5, 14, 3, 9}, {-5, -7, 0, -4}, {100, 99, 60, 120}, {0, 0, 0, 0}};
  for (const auto& v : values) {
    GameFixture g;
    // The last three numbers repeat the MinAt, MaxAt and Defence written to the sheet below, so
    // that both routes start from the same equipment; change one and the other must follow.
    g.world->HeroBonus = {0, 0, 0, 0, 0, 0, 2, 6, 13};
    loaded(g.hero(), v[0], v[1], v[2], v[3]);
    g.hero().set(Field::Defence, 13);
    g.hero().set(Field::MinAt, 2);
    g.hero().set(Field::MaxAt, 6);
    PrepareSide(g.hero(), g.battle()[BattleWindow::HeroAP]);
    // The texts are copied here because RecomputeDerived writes to the same fields.
    const std::string prepared[] = {g.hero().text(Field::Defence), g.hero().text(Field::Resist),
                                    g.hero().text(Field::MinAt), g.hero().text(Field::MaxAt)};
    RecomputeDerived(g.hero());
    EXPECT_EQ(g.hero().text(Field::Defence), prepared[0]);
    EXPECT_EQ(g.hero().text(Field::Resist), prepared[1]);
    EXPECT_EQ(g.hero().text(Field::MinAt), prepared[2]);
    EXPECT_EQ(g.hero().text(Field::MaxAt), prepared[3]);
  }
}

// One attribute value for one side, with the buttons it must reveal. The two lists run in
// parallel: Image4 on the hero's side answers to Image18 on the monster's.
struct Unlock {
  const char* attribute;
  int value;
  // Matters to the Dexterity rows: 120 reveals nothing without a bow and four buttons with one.
  bool bow;
  std::vector<const char*> heroShown;
  std::vector<const char*> monsterShown;
};

// The rows sit on both sides of a limit where it counts: Streight 9 reveals nothing and 10 reveals
// the first button, Wisdom 19 nothing and 20 the first.
TEST(Preparation, UnlocksButtonsStrictlyAboveTheirThresholds) {
  const Unlock cases[] = {
      {"Streight", 9, false, {}, {}},
      {"Streight", 10, false, {"Image4"}, {"Image18"}},
      {"Streight", 30, false, {"Image4", "Image17"}, {"Image18", "Image36"}},
      {"Streight",
       100,
       false,
       {"Image4", "Image17", "Image31", "Image32"},
       {"Image18", "Image36", "Image37", "Image38"}},
      {"Dexterity", 120, false, {}, {}},
      {"Dexterity",
       120,
       true,
       {"Image8", "Image33", "Image34", "Image35"},
       {"Image22", "Image39", "Image40", "Image41"}},
      {"Dexterity", 10, true, {"Image8"}, {"Image22"}},
      {"Wisdom", 19, false, {}, {}},
      {"Wisdom", 20, false, {"Image13"}, {"Image27"}},
      {"Wisdom", 60, false, {"Image13", "Image14", "Image15"}, {"Image27", "Image28", "Image29"}},
      {"Wisdom",
       100,
       false,
       {"Image13", "Image14", "Image15", "Image16"},
       {"Image27", "Image28", "Image29", "Image30"}},
      {"Intellegence", 20, false, {"Image9"}, {"Image23"}},
      {"Intellegence", 30, false, {"Image9", "Image10"}, {"Image23", "Image24"}},
      {"Intellegence",
       100,
       false,
       {"Image9", "Image10", "Image11", "Image12"},
       {"Image23", "Image24", "Image25", "Image26"}},
  };
  // Sixteen buttons for the hero, then sixteen for the monster. Checking the whole list each time
  // also proves that the other side's buttons and the remaining rows stay hidden.
  const char* lockable[] = {"Image4",  "Image17", "Image31", "Image32", "Image8",  "Image33", "Image34", "Image35",
                            "Image9",  "Image10", "Image11", "Image12", "Image13", "Image14", "Image15", "Image16",
                            "Image18", "Image36", "Image37", "Image38", "Image22", "Image39", "Image40", "Image41",
                            "Image23", "Image24", "Image25", "Image26", "Image27", "Image28", "Image29", "Image30"};
  for (const Unlock& c : cases) {
    for (const bool heroSide : {true, false}) {
      GameFixture g;
      // Both sheets start at zero, so whatever appears comes from the one attribute set next.
      loaded(g.hero(), 0, 0, 0, 0);
      loaded(g.monster(), 0, 0, 0, 0);
      (heroSide ? g.hero() : g.monster()).set(tk::Name(c.attribute), c.value);
      (heroSide ? g.world->HeroHasBow : g.world->MonsterHasBow) = c.bow;
      UnlockActions(*g.world);
      const auto& shown = heroSide ? c.heroShown : c.monsterShown;
      for (const char* name : lockable) {
        // The names are compared as text, since equal literals need not share an address.
        const bool expected = std::find_if(shown.begin(), shown.end(),
                                           [&](const char* s) { return std::string_view(s) == name; }) != shown.end();
        EXPECT_EQ(ByName(g.battle(), name).visible(), expected)
            << c.attribute << " " << c.value << (heroSide ? " hero " : " monster ") << name;
      }
      // Moves, defence and potions stay as the window was made; nothing gets enabled.
      for (const char* always : {"Image5", "Image6", "Image7", "Image42", "Image43", "Image19", "Image20", "Image21"})
        EXPECT_TRUE(ByName(g.battle(), always).visible()) << always;
      // Image18 may be visible by now, as in the monster's Streight 10 row, yet it must still be
      // disabled: showing and enabling are separate steps.
      EXPECT_FALSE(g.battle()[BattleWindow::Image18].enabled());
    }
  }
}

// Strength 50 is enough for Image4, and the unreadable dexterity is met only after that button was
// shown. What was revealed before the exception is not taken back.
TEST(Preparation, ADamagedAttributeStopsTheStepWhereItIsRead) {
  GameFixture g;
  loaded(g.hero(), 50, 14, 0, 0);
  loaded(g.monster(), 0, 0, 0, 0);
  g.hero().setText(Field::Dexterity, "x");
  EXPECT_THROW(UnlockActions(*g.world), tk::Error);
  EXPECT_TRUE(g.battle()[BattleWindow::Image4].visible());  // the strength rows came first
  EXPECT_FALSE(g.battle()[BattleWindow::Image18].visible());
}

}  // namespace
}  // namespace velloran
