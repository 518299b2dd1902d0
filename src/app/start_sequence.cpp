// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start_sequence.h"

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
  if (!hero.exists()) {
    world.heroLock.release();
    return;
  }
  if (world.heroLock.held() && world.heroLock.path() == HeroLockFile(world.data, hero.name()))
    return;                  // a repeated attempt
  world.heroLock.release();  // this game no longer plays the hero typed before
  world.heroLock = LockHero(hero);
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
  // Before anything that can save the hero, and before its files are read, so
  // no other game saves them meanwhile.
  LockPlayedHero(world, heroFolder);
  // Both characters are read and checked before anything is shown or saved:
  // one that cannot be loaded leaves the start dialog open and every file as
  // it was, with the error the sequence would have stopped at.
  CharacterReading hero = ReadCharacter(std::move(heroFolder), world.hero(), battle[W::Image1]);
  const HeroChronicle chronicle = ReadHeroChronicle(hero.folder, hero.raw);
  const CharacterReading monster =
      ReadCharacter(OpenCharacter::Open(world.monsterData, monsterName), world.monster(), battle[W::Image3]);
  world.heroFolder.emplace(std::move(hero.folder));
  world.heroChronicle = chronicle;
  // A second attempt after a failed one must not count any item twice.
  ResetEquipment(world);

  LoadCharacter(world, battle[W::Image1], battle[W::Label1], world.hero(), hero);
  EquipSide(world, world.hero(), hero);
  PrepareSide(world.hero(), battle[W::HeroAP]);

  LoadCharacter(world, battle[W::Image3], battle[W::Label2], world.monster(), monster);
  world.TwoHanded = false;
  EquipSide(world, world.monster(), monster);
  PrepareSide(world.monster(), battle[W::MonsterAp]);

  UnlockActions(world);
}

}  // namespace velloran
