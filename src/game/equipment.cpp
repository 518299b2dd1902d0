// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/equipment.h"

#include "names/battle_window_names.h"
#include "toolkit/integer.h"

namespace velloran {

// Puts a side's worn items on its character sheet and into its running totals. EquipSide walks the
// slots, EquipSlot applies those that equip and switches the windows either way. World carries the
// totals and flags from one slot to the next, so they must be cleared before a start sequence
// equips anything.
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
    // Shown before the numbers are converted, so an attack text that fails to convert already has
    // its hint line.
    picture.setHint(hint);
    totals.MinAt = tk::add(totals.MinAt, tk::toInt(item.minAt));
    totals.MaxAt = tk::add(totals.MaxAt, tk::toInt(item.maxAt));
  } else {
    hint += CarriageReturn;
    hint += "Защита " + item.defence;
    picture.setHint(hint);
    totals.Defence = tk::add(totals.Defence, tk::toInt(item.defence));
  }
  for (tk::Name field : ShownBonusOrder) {
    const std::string& text = item.bonus(field);
    // Only the exact text "0" is passed over: "00" adds nothing to the total but still gets a hint
    // line.
    if (text == "0") continue;
    std::int32_t& total = *totals.of(field);
    total = tk::add(total, tk::toInt(text));
    hint += CarriageReturn;
    hint += "+ " + text + " " + std::string(BonusTagOf(field).hint);
    picture.setHint(hint);
  }
}

namespace {

// The step as designed: the values go to the sheet as they are read, then the
// picture; what the step would fail on was refused when the files were read.
void EquipItem(World& world, const CharacterSheet& sheet, const SlotReading& slot, tk::Control& picture) {
  const ItemReading& item = slot.item;
  // The sheet takes the bonuses here and the totals take them in ApplyItem. BuildSheetRecord
  // subtracts the total again: health 40 with a bonus of 5 stands at 45 and is saved as 45 - 5 =
  // 40.
  for (const ItemReading::Found& bonus : item.bonuses) sheet.add(bonus.field, tk::toInt(bonus.text));

  // Replaces the old hint, so it must come before ApplyItem, which appends its lines to what the
  // picture holds.
  picture.setHint(ItemName(*slot.file) + CarriageReturn + std::string(KindWord(item.kind)));
  ApplyItem(picture, sheet, item);
  if (IsWeaponKind(item.kind)) {
    // A weapon's attack replaces the sheet's text, while defence adds up over the slots: 3 and
    // then 4 make 7.
    sheet.setText(Field::MinAt, item.minAt);
    sheet.setText(Field::MaxAt, item.maxAt);
    if (item.kind == U't' || item.kind == U'w') world.TwoHanded = true;
    if (item.kind == U'w') (sheet.isHero() ? world.HeroHasBow : world.MonsterHasBow) = true;
  } else {
    sheet.set(Field::Defence, tk::add(sheet.get(Field::Defence), tk::toInt(item.defence)));
  }
  picture.setPicture(slot.picture);
}

}  // namespace

void EquipSlot(World& world, const CharacterSheet& sheet, const SlotReading& slot) {
  if (slot.equips()) EquipItem(world, sheet, slot, sheet.field(slot.slot->picture));
  SwitchToBattleWindow(world);
}

void EquipSide(World& world, const CharacterSheet& sheet, const CharacterReading& reading) {
  for (const SlotReading& slot : reading.equipment) {
    // Works only if the slot with the two-handed weapon comes earlier in the reading. The window
    // switch is skipped along with the item.
    if (slot.slot->folder == "LeftArm" && world.TwoHanded) continue;
    EquipSlot(world, sheet, slot);
  }
}

}  // namespace velloran
