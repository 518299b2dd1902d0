// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The opponent: the fixed rules that choose the Monster's action on its turn,
// and the dispatch of a chosen name to the Monster's handler.
#include <array>
#include <string>
#include <string_view>

#include "game/world.h"
#include "toolkit/name.h"

namespace velloran {

// The rules' answer, and whether reaching it drew from the random generator.
struct MonsterChoice {
  std::string name;  // empty when nothing was chosen
  bool drew = false;
};

// Decides afresh from the values of the moment; touches nothing but the
// generator, and that at most once.
MonsterChoice ChooseMonsterAction(World& world);

// The opponent's internal names of the Monster's actions; "2х" carries the
// Cyrillic х (U+0445).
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

// One of the Monster's actions under its internal name, and the button whose
// action (battle/action_table.h) it runs.
struct MonsterAction {
  std::string_view name;
  tk::Name button;
};
// The nineteen names in the order the dispatch compares them.
const std::array<MonsterAction, 19>& MonsterActions();

// Calls the handler whose name matches exactly; any other name calls nothing.
void PerformMonsterAction(World& world, std::string_view name);

}  // namespace velloran
