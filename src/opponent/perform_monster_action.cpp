// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/action_table.h"
#include "opponent/opponent.h"

namespace velloran {

namespace W = BattleWindow;

// Turns a monster's chosen move name into an action by way of a battle window button.
// PerformMonsterAction scans this table in order for the name, then runs the action that
// ActionOfButton finds for that button, with the Monster as the acting side. The table is built
// once, on the first call.
const std::array<MonsterAction, 19>& MonsterActions() {
  namespace M = MonsterMove;
  static const std::array<MonsterAction, 19> table{{
      {M::Attack, W::Image18},     {M::Stun, W::Image36},
      {M::Piercing, W::Image37},   {M::StrongStun, W::Image38},
      {M::Shot, W::Image22},       {M::PreciseShot, W::Image39},
      {M::DoubleShot, W::Image40}, {M::DoubleStunningShot, W::Image41},
      {M::Drowning, W::Image23},   {M::Lightning, W::Image24},
      {M::Rockfall, W::Image25},   {M::Fireball, W::Image26},
      {M::Healing, W::Image27},    {M::Strengthening, W::Image28},
      {M::Protection, W::Image29}, {M::Haste, W::Image30},
      {M::Defend, W::Image21},     {M::Forward, W::Image19},
      {M::Back, W::Image20},
  }};
  return table;
}

void PerformMonsterAction(World& world, std::string_view name) {
  for (const MonsterAction& action : MonsterActions()) {
    if (action.name == name) {
      // Each button listed in the table must be one ActionOfButton knows, since its result is used
      // directly. A name that matches no row runs nothing and leaves the turn as it was.
      ActionOfButton(action.button)->act(world, Side::Monster);
      return;
    }
  }
}

}  // namespace velloran
