// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/equipment.h"

#include "files/paths.h"
#include "game/loading.h"
#include "names/battle_window.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"

namespace velloran {

void ResetEquipment(World& world) {
  world.HeroBonus = {};
  world.MonsterBonus = {};
  world.TwoHanded = false;
  world.HeroHasBow = false;
  world.MonsterHasBow = false;
}

void SwitchToBattleWindow(World& world) {
  world.Form1->show();
  world.Form3->hide();
}

namespace {

constexpr char CarriageReturn = '\r';

}  // namespace

void ApplyItem(tk::Control& picture, const CharacterSheet& sheet, const ItemReading& item) {
  EquipmentBonus& totals = sheet.bonus();
  std::string hint = picture.hint();
  if (IsWeaponKind(item.kind)) {
    hint += CarriageReturn;
    hint += "Атака " + item.minAt + "-" + item.maxAt;
    picture.setHint(hint);
    totals.MinAt = tk::add(totals.MinAt, tk::toInt(item.minAt));
    totals.MaxAt = tk::add(totals.MaxAt, tk::toInt(item.maxAt));
  } else {
    hint += CarriageReturn;
    hint += "Защита " + item.defence;
    picture.setHint(hint);
    totals.Defence = tk::add(totals.Defence, tk::toInt(item.defence));
  }
  // In the hint's order, which is not the bonus line's.
  const struct {
    tk::Name field;
    std::int32_t& total;
    const char* suffix;
  } bonuses[] = {{Field::Health, totals.Health, " ЕЖ"},
                 {Field::Mana, totals.Mana, " ЕМ"},
                 {Field::Streight, totals.Streight, " Сила"},
                 {Field::Dexterity, totals.Dexterity, " Ловкость"},
                 {Field::Intellegence, totals.Intellegence, " Интеллект"},
                 {Field::Wisdom, totals.Wisdom, " Мудрость"}};
  for (const auto& bonus : bonuses) {
    const std::string& text = item.bonus(bonus.field);
    if (text == "0") continue;
    bonus.total = tk::add(bonus.total, tk::toInt(text));
    hint += CarriageReturn;
    hint += "+ " + text + bonus.suffix;
    picture.setHint(hint);
  }
}

namespace {

// The step as designed: the values go to the sheet as they are read, then the
// picture, read now unless it was read before; a failure stops it there.
void EquipItem(World& world, const CharacterSheet& sheet, const OpenCharacter* folder, const SlotReading& slot,
               tk::Control& picture) {
  const ItemReading& item = slot.item;
  for (const ItemReading::Found& bonus : item.bonuses) sheet.add(bonus.field, tk::toInt(bonus.text));

  picture.setHint(ItemName(*slot.file) + CarriageReturn + std::string(KindWord(item.kind)));
  ApplyItem(picture, sheet, item);
  if (IsWeaponKind(item.kind)) {
    sheet.setText(Field::MinAt, item.minAt);
    sheet.setText(Field::MaxAt, item.maxAt);
    if (item.kind == U't' || item.kind == U'w') world.TwoHanded = true;
    if (item.kind == U'w') (sheet.isHero() ? world.HeroHasBow : world.MonsterHasBow) = true;
  } else {
    sheet.set(Field::Defence, tk::add(sheet.get(Field::Defence), tk::toInt(item.defence)));
  }
  if (slot.picture || !folder) {
    picture.setPicture(slot.picture);
    return;
  }
  tk::InputFile file = folder->read(InsideCharacter(folder->data(), folder->name(), ItemPictureFile(*slot.file)));
  picture.setPicture(picture.pictureFrom(file));
}

bool HoldsTwoHands(const SlotReading& slot) {
  return slot.equips() && (slot.item.kind == U't' || slot.item.kind == U'w');
}

}  // namespace

bool SlotReading::equips() const {
  return file && item.kind != 0 && slot->kinds.find(item.kind) != std::u32string_view::npos;
}

namespace {

// The item of a slot step; with `ahead`, its values checked and its picture read too.
SlotReading Read(const OpenCharacter& folder, const CharacterSheet& sheet, const EquipmentSlot& slot, bool ahead) {
  SlotReading reading;
  reading.slot = &slot;
  const DataFolder& data = folder.data();
  const std::string& name = folder.name();
  const tk::FilePath slotFolder = EquipmentFolder(data, name, slot.folder);
  const std::optional<tk::Folder> opened = folder.openFolder(slotFolder);
  if (!opened) return reading;
  const std::vector<std::string> items = ItemFileNames(*opened);
  if (items.empty()) return reading;
  reading.file = InsideCharacter(data, name, slotFolder / items.front());
  {
    tk::InputFile file = folder.read(*reading.file);
    reading.item = ReadItemFile(file);
  }
  if (!reading.equips() || !ahead) return reading;
  // The step converts these values as it goes; the first it cannot stops it.
  if (const auto fault = ItemValueFault(reading.item)) tk::toInt(fault->text);
  tk::InputFile picture = folder.read(InsideCharacter(data, name, ItemPictureFile(*reading.file)));
  reading.picture = sheet.field(slot.picture).pictureFrom(picture);
  return reading;
}

}  // namespace

SlotReading ReadSlot(const OpenCharacter& folder, const CharacterSheet& sheet, const EquipmentSlot& slot) {
  return Read(folder, sheet, slot, true);
}

std::vector<SlotReading> ReadSlots(const OpenCharacter& folder, const CharacterSheet& sheet) {
  std::vector<SlotReading> slots;
  bool twoHanded = false;
  for (const EquipmentSlot& slot : EquipmentSlots) {
    if (slot.folder == "LeftArm" && twoHanded) continue;
    slots.push_back(ReadSlot(folder, sheet, slot));
    twoHanded = twoHanded || HoldsTwoHands(slots.back());
  }
  return slots;
}

void EquipSlot(World& world, const CharacterSheet& sheet, const SlotReading& slot) {
  if (slot.equips()) EquipItem(world, sheet, nullptr, slot, sheet.field(slot.slot->picture));
  SwitchToBattleWindow(world);
}

void EquipSlot(World& world, const CharacterSheet& sheet, std::string_view name, std::string_view slotFolder,
               tk::Control& picture) {
  const EquipmentSlot* slot = FindEquipmentSlot(slotFolder);
  if (!slot) throw tk::Error("Unknown equipment slot \"" + std::string(slotFolder) + "\"");
  const OpenCharacter folder = OpenCharacter::Open(world.folderOf(sheet), name);
  const SlotReading reading = Read(folder, sheet, *slot, false);
  if (reading.equips()) EquipItem(world, sheet, &folder, reading, picture);
  SwitchToBattleWindow(world);
}

void EquipSide(World& world, const CharacterSheet& sheet, const CharacterReading& reading) {
  for (const SlotReading& slot : reading.slots) {
    if (slot.slot->folder == "LeftArm" && world.TwoHanded) continue;
    EquipSlot(world, sheet, slot);
  }
}

void EquipSide(World& world, const CharacterSheet& sheet, const std::string& name) {
  for (const EquipmentSlot& slot : EquipmentSlots) {
    if (slot.folder == "LeftArm" && world.TwoHanded) continue;
    EquipSlot(world, sheet, name, slot.folder, sheet.field(slot.picture));
  }
}

void CheckEquipmentPaths(const DataFolder& data, std::string_view name) {
  for (const EquipmentSlot& slot : EquipmentSlots) {
    if (const auto file = FirstItemFile(EquipmentFolder(data, name, slot.folder)))
      InsideCharacter(data, name, ItemPictureFile(InsideCharacter(data, name, *file)));
  }
}

}  // namespace velloran
