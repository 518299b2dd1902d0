// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start_sequence.h"

#include <optional>

#include "battle/action_table.h"
#include "files/hero_lock.h"
#include "files/names.h"
#include "files/paths.h"
#include "game/equipment.h"
#include "game/loading.h"
#include "game/saving.h"
#include "names/battle_window.h"
#include "names/start_dialog.h"
#include "sheet/preparation.h"

namespace velloran {
namespace {

namespace W = BattleWindow;

// One game at a time per hero. A hero without a folder has nothing to guard;
// loading it fails next with its own message. A duel's guest plays the host's
// hero, which it never saves, and keeps the lock on its own character.
void LockPlayedHero(World& world, const OpenCharacter& hero) {
  if (!world.playsOwnHero()) return;
  world.heroLock.release();
  if (hero.exists()) world.heroLock = LockHero(hero);
}

}  // namespace

void Button1Click(World& world) {
  tk::Form& dialog = *world.Form3;
  tk::Form& battle = *world.Form1;
  const std::string heroName = dialog[StartDialog::Edit1].text();
  const std::string monsterName = dialog[StartDialog::Edit2].text();
  // Names become paths: refuse the ones that could leave the character's
  // folder, by name or through a link, before anything is read.
  for (const std::string* name : {&heroName, &monsterName}) CheckCharacterName(*name);
  CheckCharacterPaths(world.heroData, heroName, /*withChronicle=*/true);
  CheckCharacterPaths(world.monsterData, monsterName, /*withChronicle=*/false);
  CheckEquipmentPaths(world.heroData, heroName);
  CheckEquipmentPaths(world.monsterData, monsterName);
  // The hero's folder is opened once: everything below reads and writes it.
  OpenCharacter heroFolder = OpenCharacter::Open(world.heroData, heroName);
  // Before its files are read, so no other game saves them meanwhile.
  LockPlayedHero(world, heroFolder);
  std::optional<CharacterReading> hero, monster;
  HeroChronicle chronicle;
  try {
    // Both characters are read and checked, and the hero saved early, before
    // anything is shown: a start that fails on the way leaves the start dialog
    // open, every file as it was, and no lock held, with the error the
    // sequence would have stopped at.
    hero.emplace(ReadCharacter(std::move(heroFolder), world.hero(), battle[W::Image1]));
    chronicle = ReadHeroChronicle(hero->folder, hero->raw);
    monster.emplace(
        ReadCharacter(OpenCharacter::Open(world.monsterData, monsterName), world.monster(), battle[W::Image3]));
    if (world.playsOwnHero()) EarlySave(world, hero->folder, hero->raw, chronicle);
  } catch (...) {
    if (world.playsOwnHero()) world.heroLock.release();
    throw;
  }
  if (world.playsOwnHero()) RemoveSaveLeftovers(hero->folder);
  world.heroFolder.emplace(std::move(hero->folder));
  world.heroChronicle = chronicle;
  // A second attempt after a failed one must not count any item twice.
  ResetEquipment(world);

  LoadCharacter(world, battle[W::Image1], battle[W::Label1], world.hero(), *hero);
  EquipSide(world, world.hero(), *hero);
  PrepareSide(world.hero(), battle[W::HeroAP]);

  LoadCharacter(world, battle[W::Image3], battle[W::Label2], world.monster(), *monster);
  world.TwoHanded = false;
  EquipSide(world, world.monster(), *monster);
  PrepareSide(world.monster(), battle[W::MonsterAp]);

  UnlockActions(world);
}

}  // namespace velloran
