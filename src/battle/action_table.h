// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every action of the battle with the buttons that run it for each side: the
// one table the wiring, the unlocking and the opponent read.
#include <array>
#include <cstdint>
#include <string_view>

#include "battle/actions.h"
#include "names/battle_window_names.h"

namespace velloran {

// The opponent's names of the Monster's actions, compared exactly; they never
// reach the screen. "2х" carries the Cyrillic х (U+0445).
namespace MonsterMove {
inline constexpr std::string_view Attack = "удар";
inline constexpr std::string_view Stun = "оглушение";
inline constexpr std::string_view Piercing = "сильный удар";
inline constexpr std::string_view StrongStun = "сильное оглушение";
inline constexpr std::string_view Shot = "выстрел";
inline constexpr std::string_view PreciseShot = "точный выстрел";
inline constexpr std::string_view DoubleShot = "2\u0445";
inline constexpr std::string_view DoubleStunningShot = "2\u0445 оглушение";
inline constexpr std::string_view Drowning = "1 з";
inline constexpr std::string_view Lightning = "2 з";
inline constexpr std::string_view Rockfall = "3 з";
inline constexpr std::string_view Fireball = "4 з";
inline constexpr std::string_view Healing = "лечение";
inline constexpr std::string_view Strengthening = "2 лз";
inline constexpr std::string_view Protection = "3 лз";
inline constexpr std::string_view Haste = "4 лз";
inline constexpr std::string_view Defend = "защита";
inline constexpr std::string_view Forward = "вперед";
inline constexpr std::string_view Back = "назад";
}  // namespace MonsterMove

// A row's handlers are its buttons' clicks (the hero's attack's is plain
// "Click"): the wiring gives each button its row's action for its side.
struct ActionRow {
  void (*act)(World& world, Side actor);
  tk::Name heroButton;
  // The Monster's button and the opponent's name for its action; both empty
  // for the potions, which only the hero has.
  tk::Name monsterButton;
  std::string_view monsterMove;
  // The attribute whose value above the threshold unlocks the buttons at the
  // start; empty for the buttons always shown.
  tk::Name unlockedBy;
  std::int32_t threshold;
  bool needsBow;  // the shots
};
// Unlocking shows the hero's rows first in this order: strength, dexterity,
// wisdom, intelligence.
extern const std::array<ActionRow, 21> ActionTable;

// The row of a hero's or a Monster's button; null for any other control.
const ActionRow* ActionOfButton(tk::Name button);
// The row the opponent names so; null for any other text, the empty one too.
const ActionRow* ActionOfMonsterMove(std::string_view name);

// The last step of battle preparation: shows each side's buttons whose
// attribute passes its threshold, the hero's first; the shots need a bow.
void UnlockActions(World& world);

}  // namespace velloran
