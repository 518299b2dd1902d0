// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start_sequence.h"

#include <optional>

#include "battle/action_table.h"
#include "files/hero_lock.h"
#include "game/equipment.h"
#include "game/loading.h"
#include "game/saving.h"
#include "names/battle_window_names.h"
#include "names/start_dialog_names.h"
#include "sheet/preparation.h"

namespace velloran {
namespace {

namespace W = BattleWindow;

}  // namespace

StartReading ReadStart(const World& world, const std::function<void(const OpenCharacter& hero)>& opened) {
  const tk::Form& dialog = *world.Form3;
  ReadFaults faults;
  // Names become paths: the ones that could leave the character's folder, by
  // name or through a link, are refused before anything is read.
  OpenCharacter hero = *OpenToRead(world.heroData, dialog[StartDialog::Edit1].text(), ReadAs::Hero, faults);
  OpenCharacter monster = *OpenToRead(world.monsterData, dialog[StartDialog::Edit2].text(), ReadAs::Monster, faults);
  if (opened) opened(hero);
  tk::PictureBudget& budget = world.app.pictureBudget;
  CharacterReading heroReading = ReadCharacter(std::move(hero), ReadAs::Hero, budget, faults);
  return {std::move(heroReading), ReadCharacter(std::move(monster), ReadAs::Monster, budget, faults)};
}

void ShowSide(World& world, ReadAs side, const CharacterReading& reading) {
  tk::Form& battle = *world.Form1;
  const bool hero = side == ReadAs::Hero;
  const CharacterSheet& sheet = hero ? world.hero() : world.monster();
  LoadCharacter(world, battle[hero ? W::Image1 : W::Image3], battle[hero ? W::Label1 : W::Label2], sheet, reading);
  EquipSide(world, sheet, reading);
  PrepareSide(sheet, battle[hero ? W::HeroAP : W::MonsterAp]);
}

void ShowStart(World& world, const StartReading& start) {
  ResetEquipment(world);
  ShowSide(world, ReadAs::Hero, start.hero);
  world.TwoHanded = false;
  ShowSide(world, ReadAs::Monster, start.monster);
  UnlockActions(world);
}

void Button1Click(World& world) {
  // One game at a time per hero. A duel's guest plays the host's hero, which
  // it never saves, and keeps the lock on its own character.
  const bool own = world.playsOwnHero();
  std::optional<StartReading> start;
  try {
    // Both characters are read and checked, and the hero saved early, before
    // anything is shown: a start that fails on the way leaves the start dialog
    // open, every file as it was, and no lock held, with the error the
    // sequence would have stopped at. The lock comes first, so that no other
    // game saves the hero between the reading and the early save.
    start.emplace(ReadStart(world, [&](const OpenCharacter& hero) {
      if (own) HoldHeroLock(world.heroLock, hero);
    }));
    if (own) EarlySave(world, start->hero.folder, start->hero.raw, start->hero.chronicle);
  } catch (...) {
    if (own) world.heroLock.release();
    throw;
  }
  if (own) RemoveSaveLeftovers(start->hero.folder);
  world.heroFolder.emplace(std::move(start->hero.folder));
  world.heroChronicle = start->hero.chronicle;
  ShowStart(world, *start);
}

}  // namespace velloran
