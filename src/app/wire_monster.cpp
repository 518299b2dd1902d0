// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/wiring.h"
#include "battle/action_table.h"
#include "names/battle_window_names.h"
#include "opponent/turn_controller.h"

namespace velloran {

// Gives each Monster button its row's action, run for Side::Monster, and the battle window's timer
// its handler; the potion rows have no such button and are skipped.
void WireMonster(World& world) {
  tk::Form& battle = *world.Form1;
  World* w = &world;
  for (const ActionRow& row : ActionTable)
    if (!row.monsterButton.empty()) battle[row.monsterButton].onClick = [w, act = row.act] { act(*w, Side::Monster); };
  battle[BattleWindow::Timer1].onTimer = [w] { Timer1Timer(*w); };
}

}  // namespace velloran
