// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/wiring.h"
#include "game/saving.h"
#include "names/battle_window_names.h"

namespace velloran {

void WireSaving(World& world) {
  tk::Form& battle = *world.Form1;
  battle[BattleWindow::Button1].onClick = [&world] { BattleEndSave(world); };
  // Closing the battle window saves the hero, then closes the main window and
  // so ends the game. A failed save raises before the close and keeps it open.
  battle.onClose = [&world] {
    BattleEndSave(world);
    world.Form3->close();
  };
  // After the error box the player may leave anyway, the files as they were;
  // "Нет" keeps the window, and closing it again retries the save.
  battle.onCloseFailed = [&world] {
    if (!world.app.ask(LeaveUnsavedQuestion)) return;
    world.Form1->hide();
    world.Form3->close();
  };
}

}  // namespace velloran
