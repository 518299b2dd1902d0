#include "app/start_sequence.h"

#include <filesystem>

#include "files/character_file.h"
#include "files/character_name.h"
#include "files/character_paths.h"
#include "files/equipment.h"
#include "files/hero_lock.h"
#include "sheet/preparation.h"
#include "toolkit/integer.h"

namespace velloran {
namespace {

// Loading fills these fields from lines 3 to 17, in this order.
const char* const kLoadedFields[] = {
    "Gold",         "Health",       "MaxHealth",       "Mana",   "MaxMana",   "Streight", "MaxStreight", "Dexterity",
    "MaxDexterity", "Intellegence", "MaxIntellegence", "Wisdom", "MaxWisdom", "Now",      "Next"};

// One game at a time per hero. A hero without a folder has nothing to guard;
// loading it fails next with its own message.
void LockPlayedHero(World& world, const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::is_directory(CharacterFolder(name), ec)) {
    world.heroLock.release();
    return;
  }
  if (world.heroLock.held() && world.heroLock.path() == HeroLockFile(name)) return;  // a repeated attempt
  world.heroLock.release();  // this game no longer plays the hero typed before
  world.heroLock = LockHero(name);
}

}  // namespace

void EquipSide(World& world, const CharacterSheet& sheet, const std::string& name) {
  for (const EquipmentSlot& slot : EquipmentSlots) {
    if (slot.folder == "LeftArm" && world.TwoHanded) continue;
    EquipSlot(world, sheet, name, slot.folder, sheet.form()[slot.picture]);
  }
}

void LoadCharacter(World& world, tk::Control& portrait, tk::Control& nameLabel, const CharacterSheet& sheet,
                   const std::string& name) {
  // The file is read and every value checked before anything is shown, so a
  // damaged one changes nothing on screen.
  ReadCharacterLines(world, name);
  DecodeCharacterLines(world);
  CheckCharacterValues(world.CharacterLines, CharacterFile(name, ".hed"), sheet.isHero());
  portrait.loadPicture(CharacterFile(name, ".JPG"));
  nameLabel.setText(name);
  sheet.setText("Label9", name);
  for (std::size_t i = 0; i < std::size(kLoadedFields); ++i)
    sheet.setText(kLoadedFields[i], world.CharacterLines[i + 2]);
  if (sheet.isHero()) {
    world.HealPotions = tk::toInt(world.CharacterLines[17]);
    world.ManaPotions = tk::toInt(world.CharacterLines[18]);
    (*world.Form1)["Image42"].setHint("Вылечить(" + tk::fromInt(world.HealPotions) + ")");
    (*world.Form1)["Image43"].setHint("Востановить маны(" + tk::fromInt(world.ManaPotions) + ")");
  }
}

void Button1Click(World& world) {
  tk::Form& dialog = *world.Form3;
  tk::Form& battle = *world.Form1;
  const std::string heroName = dialog["Edit1"].text();
  const std::string monsterName = dialog["Edit2"].text();
  // Names become paths: refuse the ones that could leave the character's
  // folder, by name or through a link, before anything is read.
  for (const std::string* name : {&heroName, &monsterName}) CheckCharacterName(*name);
  CheckCharacterPaths(heroName, /*withChronicle=*/true);
  CheckCharacterPaths(monsterName, /*withChronicle=*/false);
  CheckEquipmentPaths(heroName);
  CheckEquipmentPaths(monsterName);
  // Before anything that can save the hero.
  LockPlayedHero(world, heroName);
  // A second attempt after a failed one must not count any item twice.
  ResetEquipment(world);

  LoadCharacter(world, battle["Image1"], battle["Label1"], world.hero(), heroName);
  EquipSide(world, world.hero(), heroName);
  PrepareSide(world.hero(), battle["HeroAP"]);

  LoadCharacter(world, battle["Image3"], battle["Label2"], world.monster(), monsterName);
  world.TwoHanded = false;
  EquipSide(world, world.monster(), monsterName);
  PrepareSide(world.monster(), battle["MonsterAp"]);

  UnlockActions(world);
}

}  // namespace velloran
