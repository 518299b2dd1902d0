// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game on the headless toolkit with the battle window open and helpers that
// set up the Monster's side the way the opponent's rules read it.
#include <string>
#include <vector>

#include "names/battle_window_names.h"
#include "support/game_fixture.h"
#include "toolkit/integer.h"

namespace velloran::testing {

// Every action button of the Monster that battle preparation can unlock.
inline const std::vector<std::string>& UnlockableMonsterButtons() {
  static const std::vector<std::string> list = {"Image18", "Image36", "Image37", "Image38", "Image22", "Image39",
                                                "Image40", "Image41", "Image23", "Image24", "Image25", "Image26",
                                                "Image27", "Image28", "Image29", "Image30"};
  return list;
}

struct OpponentFixture : GameFixture {
  OpponentFixture() {
    openBattle();
    for (const std::string& name : UnlockableMonsterButtons()) ByName(battle(), name).hide();
  }
  void setMonsterAp(int ap) { battle()[BattleWindow::MonsterAp].setText(tk::fromInt(ap)); }
  void setHeroAp(int ap) { battle()[BattleWindow::HeroAP].setText(tk::fromInt(ap)); }
  int monsterAp() const { return tk::toInt(text("MonsterAp")); }
  int heroAp() const { return tk::toInt(text("HeroAP")); }
  void unlock(std::initializer_list<const char*> buttons) {
    for (const char* b : buttons) ByName(battle(), b).show();
  }
  void unlockAll() {
    for (const std::string& name : UnlockableMonsterButtons()) ByName(battle(), name).show();
  }
  int get(const CharacterSheet& sheet, const char* field) const {
    return tk::toInt(ByName(sheet.form(), field).text());
  }
  // Two sound fighters, far from dying, with derived values recomputed.
  void fighters() {
    fill(hero(), {{"Health", "100"},
                  {"MaxHealth", "100"},
                  {"Mana", "0"},
                  {"MaxMana", "0"},
                  {"Streight", "12"},
                  {"Dexterity", "14"},
                  {"Intellegence", "20"},
                  {"Wisdom", "6"}});
    fill(monster(), {{"Health", "100"},
                     {"MaxHealth", "100"},
                     {"Mana", "0"},
                     {"MaxMana", "0"},
                     {"Streight", "12"},
                     {"Dexterity", "14"},
                     {"Intellegence", "20"},
                     {"Wisdom", "6"}});
    RecomputeDerived(hero());
    RecomputeDerived(monster());
  }
  // The Monster's side to move, and one tick of the battle timer.
  void monsterTick() {
    world->battle.HeroTurn = 0;
    app.tick(battle()[BattleWindow::Timer1]);
  }
  // Lines of a memo, counted by their CR LF ends.
  int lines(const char* memo) const {
    const std::string& t = text(memo);
    int n = 0;
    for (std::size_t p = t.find("\r\n"); p != std::string::npos; p = t.find("\r\n", p + 2)) ++n;
    return n;
  }
};

}  // namespace velloran::testing
