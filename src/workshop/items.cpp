// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/items.h"

#include <algorithm>
#include <stdexcept>

#include "files/hero_lock.h"
#include "files/names.h"
#include "files/paths.h"
#include "sheet/sheet_window.h"
#include "toolkit/atomic_write.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"
#include "toolkit/paths.h"
#include "workshop/characters.h"
#include "workshop/errors.h"
#include "workshop/names.h"

namespace workshop {

// Reads, checks, writes and removes the items in a character's equipment slots. ReadEquipment
// lists what is there with each item's faults, while ItemFields ties every value's labels to its
// member and drives the checks on edited values. SaveItem and DeleteItem wrap the file work in
// Guarded, so an ordinary failure reaches the caller as a Refusal. Both finish their checks before
// taking the hero's lock and keep the lock object while files change. Deleting moves the files
// aside instead of erasing them.
fs::path SlotFolder(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot) {
  return velloran::EquipmentFolder(velloran::DataFolder(data), character, slot.folder).full();
}

std::string_view SlotTitle(const velloran::EquipmentSlot& slot) { return slot.russian; }

std::string_view KindTitle(char kind) { return velloran::KindWord(static_cast<unsigned char>(kind)); }

std::pair<int, int> SlotFrameSize(const velloran::EquipmentSlot& slot) {
  return velloran::SheetPictureSize(slot.picture);
}

// Every slot gets a view, even when it has no items. A file that cannot be read stays in the list
// with its problem text, so one bad file does not hide the rest.
std::vector<SlotView> ReadEquipment(const fs::path& data, const std::string& character) {
  const velloran::DataFolder folder(data);
  std::vector<SlotView> slots;
  for (const velloran::EquipmentSlot& slot : velloran::EquipmentSlots) {
    const auto [width, height] = SlotFrameSize(slot);
    const tk::FilePath slotFolder = velloran::EquipmentFolder(folder, character, slot.folder);
    // The view points into the EquipmentSlots table itself, so the pointer stays good after the
    // loop.
    SlotView view{&slot, SlotTitle(slot), width, height, slotFolder.full(), {}};
    // The game takes the first in this same order.
    for (const tk::FilePath& file : velloran::ItemFiles(slotFolder)) {
      ItemEntry item;
      item.name = velloran::ItemName(file);
      item.file = file.full();
      item.picture = tk::resolveCase(velloran::ItemPictureFile(file)).full();
      // Being first decides this before the file is read, so an unreadable first item keeps the
      // mark and a good second one does not get it.
      item.equipped = view.items.empty();
      try {
        // The game's own bounded reader: what it refuses is refused here too.
        item.reading = velloran::ReadItemFile(file);
        // A kind of 0 never fits. The checks below stop at the first finding: fit, then values,
        // then picture, so an item with bad values and no picture reports the values.
        item.fits = item.reading.kind != 0 && slot.kinds.find(item.reading.kind) != std::u32string_view::npos;
        std::error_code ec;
        if (!item.fits) {
          // The game passes it by: nothing of it is read.
        } else if (const auto fault = velloran::ItemValueFault(item.reading)) {
          item.refusal = fault->russian;
        } else if (!fs::exists(item.picture, ec)) {
          item.refusal = "нет картинки предмета";
        }
      } catch (const std::exception& e) {
        item.problem = e.what();
      }
      view.items.push_back(std::move(item));
    }
    slots.push_back(std::move(view));
  }
  return slots;
}

// The order matters: problems are collected in it, and ItemProblem shows the first. The short
// label is for the field, the longer name goes into messages, and the member pointer lets one loop
// reach every value.
const std::array<ItemField, 9> ItemFields{{
    {velloran::Field::MinAt, "Атака от", "наименьшая атака", &velloran::ItemValues::minAt},
    {velloran::Field::MaxAt, "Атака до", "наибольшая атака", &velloran::ItemValues::maxAt},
    {velloran::Field::Defence, "Защита", "защита", &velloran::ItemValues::defence},
    {velloran::Field::Health, "+ Е.Ж.", "Е.Ж.", &velloran::ItemValues::health},
    {velloran::Field::Mana, "+ Е.М.", "Е.М.", &velloran::ItemValues::mana},
    {velloran::Field::Streight, "+ Сила", "сила", &velloran::ItemValues::streight},
    {velloran::Field::Dexterity, "+ Ловкость", "ловкость", &velloran::ItemValues::dexterity},
    {velloran::Field::Intellegence, "+ Интеллект", "интеллект", &velloran::ItemValues::intellegence},
    {velloran::Field::Wisdom, "+ Мудрость", "мудрость", &velloran::ItemValues::wisdom},
}};

// Throws for a field outside the table, so callers must pass one of the listed fields; there is no
// fallback value.
const ItemField& ItemFieldOf(tk::Name field) {
  for (const ItemField& f : ItemFields)
    if (f.field == field) return f;
  throw std::out_of_range("no item value " + field.str());
}

// Attack and defence exclude each other: a kind that IsWeaponKind turns down has defence and no
// attack. The bonuses belong to all kinds.
bool KindHasField(char kind, tk::Name field) {
  const bool weapon = velloran::IsWeaponKind(static_cast<unsigned char>(kind));
  if (field == velloran::Field::MinAt || field == velloran::Field::MaxAt) return weapon;
  if (field == velloran::Field::Defence) return !weapon;
  return true;
}

// Checks in two stages: each shown value by itself, then the room the bonuses share. Values the
// kind does not have are skipped, so leftover attack text on a shield raises no problem.
std::vector<std::pair<tk::Name, std::string>> ItemFieldProblems(const velloran::ItemValues& item) {
  std::vector<std::pair<tk::Name, std::string>> problems;
  const std::string range = "от 0 до " + std::to_string(velloran::ItemValueMax);
  for (const ItemField& f : ItemFields)
    if (KindHasField(item.kind, f.field) && !velloran::IsItemValue(item.*f.member))
      problems.emplace_back(f.field, "Поле «" + std::string(f.name) + "»: нужно число " + range +
                                         " (в файле предмета не больше " + std::to_string(velloran::ItemValueLength) +
                                         " цифр, без знака).");
  // The shared length is measured once every shown value is well formed; before that the digit
  // count would say little.
  if (!problems.empty()) return problems;
  const std::size_t leading = velloran::LeadingBonusLength(item);
  // Exactly LeadingBonusDigits still fits. Beyond it the same sentence is attached to each field
  // that shares the room, because shortening any of them helps. The last tag's own value is left
  // out, since its digits come after the tag and cannot push it away.
  if (leading > velloran::LeadingBonusDigits) {
    const std::string said =
        "Прибавки Е.Ж., Е.М., мудрость, интеллект и ловкость вместе занимают " + std::to_string(leading) +
        " цифр, а строка прибавок вмещает " + std::to_string(velloran::LeadingBonusDigits) +
        ": игра ищет метки только в первых " + std::to_string(velloran::ItemTagPositions) +
        " знаках строки, и метка силы оказалась бы дальше. Уменьшите эти прибавки (лишние нули тоже цифры).";
    // Every bonus whose tag comes before the last shares the room.
    for (std::size_t t = 0; t + 1 < velloran::BonusTags.size(); ++t)
      problems.emplace_back(velloran::BonusTags[t].field, said);
  }
  return problems;
}

// The kind is judged before the values, because which values count depends on it. Only one problem
// is returned, even when several exist.
std::optional<std::string> ItemProblem(const velloran::EquipmentSlot& slot, const velloran::ItemValues& item) {
  if (slot.kinds.find(static_cast<unsigned char>(item.kind)) == std::u32string_view::npos) {
    std::string taken;
    for (char32_t kind : slot.kinds)
      taken += (taken.empty() ? "«" : ", «") + std::string(KindTitle(static_cast<char>(kind))) + "»";
    const std::string_view title = KindTitle(item.kind);
    return "Вид " + (title.empty() ? "«" + std::string(1, item.kind) + "»" : "«" + std::string(title) + "»") +
           " не подходит к ячейке «" + std::string(SlotTitle(slot)) +
           "»: игра пропустит такой предмет. Ячейка принимает " + taken + ".";
  }
  const auto problems = ItemFieldProblems(item);
  if (!problems.empty()) return problems.front().second;
  return std::nullopt;
}

// Advice that does not block saving. Attack from 12 to 5 is warned about; 5 to 5 is not.
std::optional<std::string> ItemWarning(const velloran::ItemValues& item) {
  if (!velloran::IsWeaponKind(static_cast<unsigned char>(item.kind))) return std::nullopt;
  std::int32_t low = 0, high = 0;
  // Compared as numbers, since as text "9" would sort after "12". Text that does not parse is
  // passed over here, because ItemFieldProblems already reports it.
  if (!tk::tryToInt(item.minAt, low) || !tk::tryToInt(item.maxAt, high) || low <= high) return std::nullopt;
  return "Наименьшая атака " + item.minAt + " больше наибольшей " + item.maxAt +
         ". Игра примет такой предмет как есть, но удары будут слабее наименьшей атаки.";
}

// Repeats the check so that bytes are never made for an item the slot would refuse, whichever
// caller asks.
std::string ItemFileBytes(const velloran::EquipmentSlot& slot, const velloran::ItemValues& item) {
  if (auto problem = ItemProblem(slot, item)) throw Refusal(*problem);
  return velloran::ItemBytes(item);
}

namespace {

bool IsRegularFile(const tk::FilePath& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path.full(), ec));
}

// Names, values and the picture are settled before the first write, so a refusal from these checks
// leaves the folder untouched. The picture's bytes are held in memory from then on.
void WriteItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
               const ItemChange& change) {
  const tk::FilePath folder = velloran::EquipmentFolder(velloran::DataFolder(data), character, slot.folder);
  const bool renamed = !change.previousName.empty() && change.previousName != change.name;
  // An item saved under its kept name skips the name check, so an old name that would not pass for
  // a new item can still be edited.
  if (change.previousName.empty() || renamed)
    if (auto problem = NewItemNameProblem(folder.full(), change.name, change.previousName)) throw Refusal(*problem);
  const std::string bytes = ItemFileBytes(slot, change.values);
  std::string picture = change.pictureJpeg;
  const tk::FilePath newFile = folder / (change.name + std::string(velloran::ItemEnding));
  // For a new item this path is built from an empty name and means nothing; the test of
  // previousName below comes first, so the path is not looked at.
  const tk::FilePath oldFile = tk::resolveCase(folder / (change.previousName + std::string(velloran::ItemEnding)));
  const tk::FilePath oldPicture = tk::resolveCase(velloran::ItemPictureFile(oldFile));
  // No picture given means keeping the present one. It is read whole because a rename writes it
  // again under the new name.
  if (picture.empty()) {
    if (change.previousName.empty() || !IsRegularFile(oldPicture)) throw Refusal(std::string(PictureMissing));
    picture = tk::readFileBytes(oldPicture);
  }
  // WriteRefusal supplies a message for the player; the lock then covers the time after that
  // check. The lock object lives to the end of the function, so the writes and the removals happen
  // while it exists.
  if (auto refusal = WriteRefusal(data, character)) throw Refusal(*refusal);
  const velloran::HeroLock lock = velloran::LockHero(velloran::DataFolder(data), character);
  fs::create_directories(folder.full());
  // The picture first: an item file without its picture would stop the game's start.
  tk::writeFileAtomically(velloran::ItemPictureFile(newFile), picture);
  tk::writeFileAtomically(newFile, bytes);
  // The old files go last: if a write above throws, the item under its former name is still there.
  // The old picture is spared when its path is the one just written.
  if (renamed) {
    std::error_code ec;
    fs::remove(oldFile.full(), ec);
    if (!(oldPicture == velloran::ItemPictureFile(newFile))) fs::remove(oldPicture.full(), ec);
  }
}

void MoveItemToDeleted(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
                       const std::string& name) {
  const tk::FilePath folder = velloran::EquipmentFolder(velloran::DataFolder(data), character, slot.folder);
  // The picture's path is derived from the item file as found on disk, so the pair is located even
  // if the letter case of its endings differs.
  const tk::FilePath itemFile = tk::resolveCase(folder / (name + std::string(velloran::ItemEnding)));
  const fs::path file = itemFile.full();
  const fs::path picture = tk::resolveCase(velloran::ItemPictureFile(itemFile)).full();
  if (auto refusal = WriteRefusal(data, character)) throw Refusal(*refusal);
  const velloran::HeroLock lock = velloran::LockHero(velloran::DataFolder(data), character);
  // Never into a deleted character's folder, whose slot would then wear it.
  const fs::path place =
      DeletedItemsPlace(data, character) / std::string(velloran::EquipmentFolderName) / std::string(slot.folder);
  fs::create_directories(place);
  // The item and its picture keep one name there, so they still belong together.
  std::string kept = name;
  std::error_code ec;
  // A name is taken if either ending is in use, and links with no target count too. With "Меч" and
  // "Меч (2)" each holding just a picture, the item becomes "Меч (3)". A free name matters because
  // a rename can replace an existing file.
  auto taken = [&](const std::string& n) {
    return fs::exists(fs::symlink_status(place / (n + std::string(velloran::ItemEnding)), ec)) ||
           fs::exists(fs::symlink_status(place / (n + std::string(velloran::ItemPictureEnding)), ec));
  };
  for (int n = 2; taken(kept); ++n) kept = name + " (" + std::to_string(n) + ")";
  // The item moves before its picture, so a failure between the two does not leave the slot an
  // item without a picture.
  for (const auto& [from, ending] :
       {std::pair{file, velloran::ItemEnding}, std::pair{picture, velloran::ItemPictureEnding}}) {
    // An item that has no picture can still be deleted: the missing file is passed over.
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, place / (kept + std::string(ending)));
  }
}

}  // namespace

// A Refusal thrown inside passes through unchanged; other standard exceptions gain this sentence,
// followed by a colon and their reason.
void SaveItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
              const ItemChange& change) {
  Guarded("Не удалось сохранить предмет «" + velloran::ShownName(change.name) + "»",
          [&] { WriteItem(data, character, slot, change); });
}

// An item that is already gone raises no error, since both of its files are then passed over.
void DeleteItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
                const std::string& name) {
  Guarded("Не удалось удалить предмет «" + velloran::ShownName(name) + "»",
          [&] { MoveItemToDeleted(data, character, slot, name); });
}

}  // namespace workshop
