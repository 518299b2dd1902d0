#include "game/equipment.h"

#include "files/paths.h"
#include "names/battle_window.h"
#include "toolkit/error.h"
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
  // The flag tells the start dialog's hide handler that this hide is the one
  // that saves; it must not outlive the call, whatever the save does.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{world.startSequenceHidesDialog};
  world.startSequenceHidesDialog = true;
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

void EquipItem(World& world, const CharacterSheet& sheet, std::string_view name, const EquipmentSlot& slot,
               const tk::FilePath& file, tk::Control& picture) {
  const ItemReading item = ReadItemFile(file);
  if (item.kind == 0 || slot.kinds.find(item.kind) == std::u32string_view::npos) return;

  for (const ItemReading::Found& bonus : item.bonuses) sheet.add(bonus.field, tk::toInt(bonus.text));

  picture.setHint(ItemName(file) + CarriageReturn + std::string(KindWord(item.kind)));
  ApplyItem(picture, sheet, item);
  if (IsWeaponKind(item.kind)) {
    sheet.setText(Field::MinAt, item.minAt);
    sheet.setText(Field::MaxAt, item.maxAt);
    if (item.kind == U't' || item.kind == U'w') world.TwoHanded = true;
    if (item.kind == U'w') (sheet.isHero() ? world.HeroHasBow : world.MonsterHasBow) = true;
  } else {
    sheet.set(Field::Defence, tk::add(sheet.get(Field::Defence), tk::toInt(item.defence)));
  }
  picture.loadPicture(InsideCharacter(world.folderOf(sheet), name, ItemPictureFile(file)));
}

}  // namespace

void EquipSlot(World& world, const CharacterSheet& sheet, std::string_view name, std::string_view slotFolder,
               tk::Control& picture) {
  const EquipmentSlot* slot = FindEquipmentSlot(slotFolder);
  if (!slot) throw tk::Error("Unknown equipment slot \"" + std::string(slotFolder) + "\"");
  const DataFolder& data = world.folderOf(sheet);
  if (const auto file = FirstItemFile(EquipmentFolder(data, name, slot->folder)))
    EquipItem(world, sheet, name, *slot, InsideCharacter(data, name, *file), picture);
  SwitchToBattleWindow(world);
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
