// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/action_table.h"
#include "opponent/opponent.h"

namespace velloran {

// Finds the name's row in the action table and runs its shared action with the Monster as the
// acting side.
void PerformMonsterAction(World& world, std::string_view name) {
  if (const ActionRow* row = ActionOfMonsterMove(name)) row->act(world, Side::Monster);
}

}  // namespace velloran
