#include "app/start_sequence.h"

#include <filesystem>

#include "battle/action_table.h"
#include "files/hero_lock.h"
#include "files/names.h"
#include "files/paths.h"
#include "game/equipment.h"
#include "game/loading.h"
#include "names/battle_window.h"
#include "names/start_dialog.h"
#include "sheet/preparation.h"

namespace velloran {
namespace {

namespace W = BattleWindow;

// One game at a time per hero. A hero without a folder has nothing to guard;
// loading it fails next with its own message.
void LockPlayedHero(World& world, const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::is_directory(CharacterFolder(world.data, name).full(), ec)) {
    world.heroLock.release();
    return;
  }
  if (world.heroLock.held() && world.heroLock.path() == HeroLockFile(world.data, name)) return;  // a repeated attempt
  world.heroLock.release();  // this game no longer plays the hero typed before
  world.heroLock = LockHero(world.data, name);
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
  CheckCharacterPaths(world.data, heroName, /*withChronicle=*/true);
  CheckCharacterPaths(world.monsterData, monsterName, /*withChronicle=*/false);
  CheckEquipmentPaths(world.data, heroName);
  CheckEquipmentPaths(world.monsterData, monsterName);
  // Before anything that can save the hero.
  LockPlayedHero(world, heroName);
  // A second attempt after a failed one must not count any item twice.
  ResetEquipment(world);

  LoadCharacter(world, battle[W::Image1], battle[W::Label1], world.hero(), heroName);
  EquipSide(world, world.hero(), heroName);
  PrepareSide(world.hero(), battle[W::HeroAP]);

  LoadCharacter(world, battle[W::Image3], battle[W::Label2], world.monster(), monsterName);
  world.TwoHanded = false;
  EquipSide(world, world.monster(), monsterName);
  PrepareSide(world.monster(), battle[W::MonsterAp]);

  UnlockActions(world);
}

}  // namespace velloran
