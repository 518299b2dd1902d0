// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A battle in progress on the headless game: both sheets filled with plain
// numbers, both names set, ten action points each, the hero to move.
#include <gtest/gtest.h>

#include <string>

#include "battle/actions.h"
#include "names/battle_window_names.h"
#include "support/game_fixture.h"
#include "toolkit/integer.h"
#include "ui/battle_window.h"

namespace velloran::testing {

class BattleTest : public ::testing::Test, public GameFixture {
 protected:
  BattleTest() {
    for (const CharacterSheet* sheet : {&hero(), &monster()}) {
      fill(*sheet, {{"Health", "100"},
                    {"MaxHealth", "100"},
                    {"Mana", "100"},
                    {"MaxMana", "100"},
                    {"Streight", "10"},
                    {"Dexterity", "0"},
                    {"Intellegence", "10"},
                    {"Wisdom", "0"},
                    {"MinAt", "10"},
                    {"MaxAt", "10"},
                    {"Defence", "0"},
                    {"Resist", "0"}});
    }
    openBattle("Ян", "Волк");
    battle()[BattleWindow::HeroAP].setText("10");
    battle()[BattleWindow::MonsterAp].setText("10");
    // As battle preparation leaves a hero who has unlocked everything.
    for (tk::Name button : HeroButtons()) ByName(battle(), button).show();
  }

  World& w() { return *world; }
  const CharacterSheet& sheetOf(Side side) const { return side == Side::Hero ? hero() : monster(); }
  tk::Control& apOf(Side side) const {
    return battle()[side == Side::Hero ? BattleWindow::HeroAP : BattleWindow::MonsterAp];
  }
  void setAp(Side side, int value) { apOf(side).setText(std::to_string(value)); }
  int ap(Side side) const { return std::stoi(apOf(side).text()); }
  int field(Side side, const char* name) const { return tk::toInt(ByName(sheetOf(side).form(), name).text()); }
  // Gives the turn to the side.
  void turnTo(Side side) { world->battle.HeroTurn = side == Side::Hero ? 1 : 0; }
  std::string log() const { return text("Memo1"); }
  std::string last() const { return text("LastEvent"); }
  // RefreshBattle has run when a gauge was drawn.
  bool gaugesDrawn() const {
    return battle()[BattleWindow::HealthM].hasSurface() && battle()[BattleWindow::Health].hasSurface();
  }
};

}  // namespace velloran::testing
