// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/game.h"

#include "app/art.h"
#include "app/start_dialog.h"
#include "app/wiring.h"
#include "names/battle_window_names.h"
#include "names/sheet_window_names.h"
#include "names/start_dialog_names.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_window.h"
#include "ui/battle_window.h"

namespace velloran {

namespace {

// Creating the battle window sets up the battle record.
void Form1Create(World& world) {
  world.battle.HeroDefending = false;
  world.battle.MonsterDefending = false;
  world.battle.HeroTurn = 1;
  world.battle.Distance = 2;
}

}  // namespace

std::unique_ptr<World> createGame(tk::Application& app, DataFolder data) {
  auto world = std::make_unique<World>(app, std::move(data));
  app.title = "Velloran";
  // An application that brings its own pictures keeps them.
  if (!app.pictures) app.pictures = DesignPictures();

  // The steps below dereference these pointers, so they are set first.
  world->Form3 = &app.createForm(StartDialog::Form3.str());
  world->Form2 = &app.createForm(SheetWindow::Form2.str());
  world->Form1 = &app.createForm(BattleWindow::Form1.str());
  world->Form4 = &app.createForm(SheetWindow::Form4.str());

  BuildStartDialog(*world);
  BuildSheetWindow(*world->Form2, true);
  world->heroSheet.emplace(*world->Form2, true, world->HeroBonus);
  BuildBattleWindow(*world);
  BuildSheetWindow(*world->Form4, false);
  world->monsterSheet.emplace(*world->Form4, false, world->MonsterBonus);

  WireStartDialog(*world);
  WireSheetWindows(*world);
  WireBattleWindow(*world);
  WireHeroActions(*world);
  WireMonster(*world);
  WireSaving(*world);

  // The handler outlives this function, so it captures the World on the heap and not the local
  // pointer, which is gone after the return. Handing the unique_ptr to the caller leaves the World
  // where it is.
  World& w = *world;
  world->Form1->onCreate = [&w] { Form1Create(w); };
  // Run by hand, so the battle record has its starting values (turn 1, distance 2, nobody
  // defending) before the start dialog shows.
  world->Form1->onCreate();

  world->Form3->show();
  return world;
}

}  // namespace velloran
