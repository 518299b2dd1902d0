// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatch of the nineteen names and the Monster's buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/action_table.h"
#include "battle/actions.h"
#include "names/battle_window_names.h"
#include "names/start_dialog_names.h"
#include "opponent/opponent.h"
#include "opponent_fixture.h"

namespace velloran::testing {
namespace {

// Checks that each name the Monster's rules can choose leads to its action, both through
// PerformMonsterAction and through a click on the Monster's button under manual control. No
// results are predicted: the path under test and a direct call of the action run in two
// identically prepared worlds, and the two state() strings must match. The parameterised tests
// take their rows from kDispatch, while the rest cover the table's order, names that match
// nothing, a hidden button, and actions refused or clicked out of turn. A completed action is
// recognised by HeroTurn going from 0 to 1.
struct DispatchCase {
  const char* label;
  const char* name;
  const char* button;
  void (*action)(World&, Side);
  int distance;  // one at which the action takes place
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.label; }

// clang-format off
const DispatchCase kDispatch[] = {
    {"Attack", "удар", "Image18", Attack, 1},
    {"Stun", "оглушение", "Image36", Stun, 1},
    {"PiercingStrike", "сильный удар", "Image37", PiercingStrike, 1},
    {"StrongStun", "сильное оглушение", "Image38", StrongStun, 1},
    {"Shot", "выстрел", "Image22", Shot, 1},
    {"PreciseShot", "точный выстрел", "Image39", PreciseShot, 3},
    {"DoubleShot", "2\xD1\x85", "Image40", DoubleShot, 2},
    {"DoubleStunningShot", "2\xD1\x85 оглушение", "Image41", DoubleStunningShot, 2},
    {"Drowning", "1 з", "Image23", Drowning, 2},
    {"Lightning", "2 з", "Image24", Lightning, 3},
    {"Rockfall", "3 з", "Image25", Rockfall, 1},
    {"Fireball", "4 з", "Image26", Fireball, 2},
    {"Healing", "лечение", "Image27", Healing, 2},
    {"Strengthening", "2 лз", "Image28", Strengthening, 2},
    {"Protection", "3 лз", "Image29", Protection, 2},
    {"Haste", "4 лз", "Image30", Haste, 2},
    {"Defend", "защита", "Image21", Defend, 3},
    {"StepForward", "вперед", "Image19", StepForward, 3},
    {"StepBack", "назад", "Image20", StepBack, 1},
};
// clang-format on

// A Monster that can perform every one of its actions, on its turn.
struct ReadyMonster : OpponentFixture {
  // The numbers leave room for every action to show: 50 of 100 health lets healing raise it, 500
  // mana and 10 points pay for the spells, and the hero's 5000 health keeps one blow from ending
  // the battle.
  explicit ReadyMonster(int distance) {
    fill(hero(), {{"Health", "5000"}, {"MaxHealth", "5000"}, {"Defence", "0"}, {"Resist", "0"}});
    fill(monster(), {{"Health", "50"},
                     {"MaxHealth", "100"},
                     {"Mana", "500"},
                     {"Streight", "40"},
                     {"Dexterity", "40"},
                     {"Intellegence", "40"},
                     {"Wisdom", "40"},
                     {"MinAt", "5"},
                     {"MaxAt", "15"}});
    setMonsterAp(10);
    setHeroAp(5);
    world->battle.Distance = distance;
    world->battle.HeroTurn = 0;
  }
  // Everything an action of the Monster can change.
  std::string state() const {
    const BattleState& b = world->battle;
    std::string s = text("Memo1") + "|" + text("LastEvent") + "|" + text("MonsterAp") + "|" + text("HeroAP");
    for (const char* f : {"Health", "Mana", "Streight", "Defence", "MinAt", "MaxAt"})
      s += "|" + hero().text(tk::Name(f)) + "/" + monster().text(tk::Name(f));
    // MonsterBonus.Defence is listed apart from the Defence field because protection goes into the
    // bonus first and reaches the field only at a recompute. The hero's counters are left out,
    // since only the Monster acts in these tests. A new effect of a Monster's action has to be
    // added here, or the comparisons will miss it.
    for (int v : {b.Distance, b.HeroTurn, int(b.MonsterDefending), b.MonsterStrengthTurns, b.MonsterProtectionTurns,
                  b.MonsterHasteTurns, world->MonsterBonus.Defence})
      s += "|" + std::to_string(v);
    return s;
  }
};

class Dispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(Dispatch, NameCallsItsAction) {
  const DispatchCase& c = GetParam();
  ReadyMonster byName(c.distance), direct(c.distance);
  const std::string untouched = byName.state();

  PerformMonsterAction(*byName.world, c.name);
  c.action(*direct.world, Side::Monster);

  // Two refused actions would also leave equal states, so this and the next check prove that
  // something happened before the worlds are compared.
  EXPECT_EQ(byName.world->battle.HeroTurn, 1) << "the action took place";
  EXPECT_NE(byName.state(), untouched);
  EXPECT_EQ(byName.state(), direct.state());
}

TEST_P(Dispatch, TableNamesTheButton) {
  const DispatchCase& c = GetParam();
  const ActionRow* found = ActionOfMonsterMove(c.name);
  ASSERT_NE(found, nullptr);
  // Wrapping the C string in a string_view makes this a comparison of characters and not of
  // pointers.
  EXPECT_EQ(found->monsterButton, std::string_view(c.button));
}

// Under manual control a second player clicks the button.
TEST_P(Dispatch, ButtonClickCallsItsAction) {
  const DispatchCase& c = GetParam();
  ReadyMonster clicked(c.distance), direct(c.distance);
  clicked.dialog()[StartDialog::CheckBox1].show();
  // Toggling CheckBox1 switches manual control on. state() does not read the box, so the world
  // called directly can do without it and still compare equal.
  clicked.app.toggle(clicked.dialog()[StartDialog::CheckBox1]);
  ASSERT_TRUE(ByName(clicked.battle(), c.button).enabled());
  // The fixture hid the unlockable buttons when it opened the battle, so the button is put back on
  // screen before the click.
  ByName(clicked.battle(), c.button).show();

  clicked.click(c.button);
  c.action(*direct.world, Side::Monster);

  EXPECT_EQ(clicked.world->battle.HeroTurn, 1);
  EXPECT_EQ(clicked.state(), direct.state());
  EXPECT_TRUE(clicked.boxes.errors.empty());
}

TEST_P(Dispatch, ButtonClickOnTheHerosTurnDoesNothing) {
  const DispatchCase& c = GetParam();
  ReadyMonster g(c.distance);
  g.dialog()[StartDialog::CheckBox1].show();
  g.app.toggle(g.dialog()[StartDialog::CheckBox1]);
  ByName(g.battle(), c.button).show();
  // ReadyMonster starts on the Monster's turn. Handing the turn to the hero is the one thing that
  // makes this click come at the wrong time.
  g.world->battle.HeroTurn = 1;
  const std::string before = g.state();
  g.click(c.button);
  EXPECT_EQ(g.state(), before);
}

INSTANTIATE_TEST_SUITE_P(Opponent, Dispatch, ::testing::ValuesIn(kDispatch),
                         [](const ::testing::TestParamInfo<DispatchCase>& testInfo) {
                           // Test names may hold only ASCII letters, digits and underscores, which
                           // rules out the Cyrillic action names with their spaces; the label
                           // stands in for them.
                           return std::string(testInfo.param.label);
                         });

// Each row with a Monster's button carries a name, and the names are distinct,
// so the order they are compared in changes nothing.
TEST(MonsterDispatch, TableHoldsNineteenDistinctNamesInOrder) {
  std::vector<std::string> names;
  for (const ActionRow& row : ActionTable) {
    // A row has both a move name and a button for the Monster, or neither. A row with just one of
    // them would be an action reachable by only one of the two paths.
    EXPECT_EQ(row.monsterMove.empty(), row.monsterButton.empty()) << row.heroButton.str();
    if (!row.monsterMove.empty()) names.emplace_back(row.monsterMove);
  }
  const std::vector<std::string> expected = {"удар",         "оглушение",
                                             "сильный удар", "сильное оглушение",
                                             "выстрел",      "точный выстрел",
                                             "2х",           "2х оглушение",
                                             "лечение",      "2 лз",
                                             "3 лз",         "4 лз",
                                             "1 з",          "2 з",
                                             "3 з",          "4 з",
                                             "вперед",       "назад",
                                             "защита"};
  EXPECT_EQ(names, expected);
}

TEST(MonsterDispatch, UnknownOrEmptyNameCallsNothing) {
  // The near misses show that names match byte for byte: a Latin x for the Cyrillic letter, a
  // capital, a trailing space and a trailing carriage return each leave the state as it was.
  for (const char* name : {"", "2x", "Удар", "удар ", "защита\r"}) {
    ReadyMonster g(1);
    const std::string before = g.state();
    PerformMonsterAction(*g.world, name);
    EXPECT_EQ(g.state(), before) << name;
  }
}

// The rules may choose an action whose button battle preparation left hidden.
TEST(MonsterDispatch, HiddenAttackButtonStillAttacks) {
  ReadyMonster g(1);
  // One point at distance 1 is enough for the plain attack, which uses it up, so monsterAp() ends
  // at 0.
  g.setMonsterAp(1);
  g.fill(g.monster(), {{"Mana", "5"}});
  ASSERT_FALSE(g.battle()[BattleWindow::Image18].visible());
  const MonsterChoice choice = ChooseMonsterAction(*g.world);
  ASSERT_EQ(choice.name, "удар");
  PerformMonsterAction(*g.world, choice.name);
  EXPECT_EQ(g.world->battle.HeroTurn, 1);
  EXPECT_EQ(g.monsterAp(), 0);
  EXPECT_LT(g.get(g.hero(), "Health"), 5000);
}

TEST(MonsterDispatch, RefusedActionChangesNothing) {
  ReadyMonster g(1);
  // HeroTurn is part of the state, so the final comparison also shows that a refusal does not use
  // up the Monster's turn. The turn controller relies on this to notice that it must defend
  // instead.
  const std::string before = g.state();
  PerformMonsterAction(*g.world, "1 з");  // drowning needs distance 2 or 3
  EXPECT_EQ(g.state(), before);
}

TEST(MonsterDispatch, ManualClickOnStepForwardDuringHeroTurnDoesNothing) {
  OpponentFixture g;
  g.fighters();
  g.dialog()[StartDialog::CheckBox1].show();
  g.app.toggle(g.dialog()[StartDialog::CheckBox1]);
  g.world->battle.Distance = 3;
  // The battle opens on the hero's turn, so this first click is out of turn. The same click after
  // HeroTurn becomes 0 moves the Monster from 3 to 2 and passes the turn. Image19 is not among the
  // buttons the fixture hides, so it needs no show().
  g.click("Image19");
  EXPECT_EQ(g.world->battle.Distance, 3);
  EXPECT_EQ(g.text("Memo1"), "");
  g.world->battle.HeroTurn = 0;
  g.click("Image19");
  EXPECT_EQ(g.world->battle.Distance, 2);
  EXPECT_EQ(g.world->battle.HeroTurn, 1);
}

}  // namespace
}  // namespace velloran::testing
