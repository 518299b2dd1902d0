// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/items.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <stdexcept>

#include "files/character_reading.h"
#include "files/data_folder.h"
#include "files/hero_lock.h"
#include "files/names.h"
#include "files/paths.h"
#include "sheet/sheet_window.h"
#include "toolkit/atomic_write.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"
#include "toolkit/paths.h"
#include "toolkit/system_reason.h"
#include "workshop/characters.h"
#include "workshop/errors.h"
#include "workshop/names.h"

namespace workshop {

// Reads, checks, saves, wears, deletes and restores the items in a character's slot folders. An
// item is a pair of files, its values and its picture, and the game wears the first item by name,
// so wearing one means renaming it. SaveItem, DeleteItem, WearItem and RestoreItem each run a
// worker inside Guarded; the worker asks WriteRefusal, takes the hero lock and only then changes
// files. Moves go through MoveItemFiles, which keeps the pair together. Deleted items lie under
// the same equipment and slot folder names in a place of their own, from which they can be listed
// and returned.
fs::path SlotFolder(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot) {
  return velloran::EquipmentFolder(velloran::DataFolder(data), character, slot.folder).full();
}

std::string_view SlotTitle(const velloran::EquipmentSlot& slot) { return slot.russian; }

std::string_view KindTitle(char kind) { return velloran::KindWord(static_cast<unsigned char>(kind)); }

std::pair<int, int> SlotFrameSize(const velloran::EquipmentSlot& slot) { return {slot.frame.width, slot.frame.height}; }

std::vector<SlotView> ReadEquipment(const fs::path& data, const std::string& character) {
  const velloran::DataFolder folder(data);
  // The character's folder opened once: every item is read through it.
  const velloran::OpenCharacter opened = velloran::OpenCharacter::Open(folder, character);
  // Every slot gets a view, even when its folder is missing or cannot be opened, so the result
  // runs parallel to EquipmentSlots.
  std::vector<SlotView> slots;
  for (const velloran::EquipmentSlot& slot : velloran::EquipmentSlots) {
    const auto [width, height] = SlotFrameSize(slot);
    const tk::FilePath slotFolder = velloran::EquipmentFolder(folder, character, slot.folder);
    SlotView view{&slot, SlotTitle(slot), width, height, slotFolder.full(), {}};
    std::vector<std::string> names;
    try {
      if (const std::optional<tk::Folder> items = opened.openFolder(slotFolder))
        names = velloran::ItemFileNames(*items);
    } catch (const tk::OpenError&) {
      // a slot folder that cannot be opened shows no item
    }
    // The game takes the first in this same order.
    for (const std::string& name : names) {
      const tk::FilePath file = slotFolder / name;
      ItemEntry item;
      item.name = velloran::ItemName(file);
      item.file = file.full();
      item.picture = tk::resolveCase(velloran::ItemPictureFile(file)).full();
      // Decided by position alone, before the file is read: the first item is marked even if it
      // turns out to be unreadable or of a wrong kind. PlanWearing counts on this, as it answers
      // for a marked item before it looks at anything else.
      item.equipped = view.items.empty();
      try {
        // The game's own bounded reader: what it refuses is refused here too.
        tk::InputFile in = opened.read(file);
        item.reading = velloran::ReadItemFile(in);
        // A kind of 0 fits no slot, whatever the slot's list holds.
        item.fits = item.reading.kind != 0 && slot.kinds.find(item.reading.kind) != std::u32string_view::npos;
        std::error_code ec;
        if (!item.fits) {
          // The game passes it by: nothing of it is read.
        } else if (const auto fault = velloran::ItemValueFault(item.reading)) {
          // Only one refusal is kept, and a fault in the values comes before a missing picture.
          item.refusal = fault->russian;
        } else if (!fs::exists(item.picture, ec)) {
          item.refusal = "нет картинки предмета";
        }
      } catch (const std::exception& e) {
        // Caught item by item, so one broken file does not hide its neighbours. The item stays in
        // the list with its name and paths, and its problem tells that the reading is not to be
        // used.
        item.problem = e.what();
      }
      view.items.push_back(std::move(item));
    }
    slots.push_back(std::move(view));
  }
  return slots;
}

// Ties each field to its label, its name in messages and the member that holds its text. The order
// matters: ItemFieldProblems walks it and ItemProblem shows the first complaint, so with both the
// least attack and the mana wrong the maker hears of the attack. The size is part of the type and
// must change with the entries, or the blank ones left over would have no member to point to.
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

// The reference is to the static table and stays valid. A field without an entry is a slip in the
// calling code, hence an exception and not an empty answer.
const ItemField& ItemFieldOf(tk::Name field) {
  for (const ItemField& f : ItemFields)
    if (f.field == field) return f;
  throw std::out_of_range("no item value " + field.str());
}

// Any kind that is not a weapon has defence in place of attack, an unknown kind included. The
// bonuses belong to all kinds.
bool KindHasField(char kind, tk::Name field) {
  const bool weapon = velloran::IsWeaponKind(static_cast<unsigned char>(kind));
  if (field == velloran::Field::MinAt || field == velloran::Field::MaxAt) return weapon;
  if (field == velloran::Field::Defence) return !weapon;
  return true;
}

// Works in two stages. First each value the kind has is checked alone; a value it lacks is passed
// over, so attack text left from a weapon does not block a shield. Only when all of them are good
// is the joint length of the leading bonuses measured.
std::vector<std::pair<tk::Name, std::string>> ItemFieldProblems(const velloran::ItemValues& item) {
  std::vector<std::pair<tk::Name, std::string>> problems;
  const std::string range = "от 0 до " + std::to_string(velloran::ItemValueMax);
  for (const ItemField& f : ItemFields)
    if (KindHasField(item.kind, f.field) && !velloran::IsItemValue(item.*f.member))
      problems.emplace_back(f.field, "Поле «" + std::string(f.name) + "»: нужно число " + range +
                                         " (в файле предмета не больше " + std::to_string(velloran::ItemValueLength) +
                                         " цифр, без знака).");
  // The joint length means something only for well-formed numbers, so the second stage waits until
  // the first has no complaint.
  if (!problems.empty()) return problems;
  const std::size_t leading = velloran::LeadingBonusLength(item);
  // Exactly the limit still fits. Beyond it no single field is to blame, so each bonus that shares
  // the room gets the same message and the dialog can mark them all.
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

// The kind is judged first, since the game would pass over an item of a wrong kind however good
// its values. Of the field problems only the first is returned.
std::optional<std::string> ItemProblem(const velloran::EquipmentSlot& slot, const velloran::ItemValues& item) {
  // The cast goes through unsigned char because a plain char may be signed: a letter above 127
  // would become a huge char32_t and match no kind.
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

// A warning does not stop the save. It is given only for weapons whose two attacks both read as
// integers: "12" and "7" warn, "7" and "7" do not, and text that is no number is left to
// ItemFieldProblems.
std::optional<std::string> ItemWarning(const velloran::ItemValues& item) {
  if (!velloran::IsWeaponKind(static_cast<unsigned char>(item.kind))) return std::nullopt;
  std::int32_t low = 0, high = 0;
  if (!tk::tryToInt(item.minAt, low) || !tk::tryToInt(item.maxAt, high) || low <= high) return std::nullopt;
  return "Наименьшая атака " + item.minAt + " больше наибольшей " + item.maxAt +
         ". Игра примет такой предмет как есть, но удары будут слабее наименьшей атаки.";
}

// No bytes are made from values the slot would refuse, so a caller needs no check of its own
// before writing.
std::string ItemFileBytes(const velloran::EquipmentSlot& slot, const velloran::ItemValues& item) {
  if (auto problem = ItemProblem(slot, item)) throw Refusal(*problem);
  return velloran::ItemBytes(item);
}

namespace {

bool IsRegularFile(const tk::FilePath& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path.full(), ec));
}

// The name an item is kept by in a folder of the deleted ones: its own, or
// "<name> (2)" and on, free for the item and its picture alike, so that they
// still belong together.
std::string FreeItemName(const fs::path& place, const std::string& name) {
  std::error_code ec;
  auto taken = [&](const std::string& n) {
    return fs::exists(fs::symlink_status(place / (n + std::string(velloran::ItemEnding)), ec)) ||
           fs::exists(fs::symlink_status(place / (n + std::string(velloran::ItemPictureEnding)), ec));
  };
  // The number is always added to the original name: with "Меч" and "Меч (2)" taken the result is
  // "Меч (3)", not "Меч (2) (2)". The name is free only at the moment of looking, so the move
  // afterwards must still refuse to overwrite.
  std::string kept = name;
  for (int n = 2; taken(kept); ++n) kept = name + " (" + std::to_string(n) + ")";
  return kept;
}

// Moves an item's file and its picture (when there is one) to `toFile` and
// `toPicture`, never over another file: the picture first, as an item file
// without its picture would stop the game's start; put back when the item
// cannot follow. False when a name is taken there.
bool MoveItemFiles(const fs::path& file, const fs::path& picture, const fs::path& toFile, const fs::path& toPicture) {
  std::error_code ec;
  // The link itself is looked at, not its target, so a picture that is a dangling link still
  // counts and moves along.
  const bool withPicture = fs::exists(fs::symlink_status(picture, ec));
  // When the picture's name is taken nothing has moved yet, so there is nothing to put back.
  if (withPicture && !velloran::RenameIfAbsent(picture, toPicture)) return false;
  try {
    if (velloran::RenameIfAbsent(file, toFile)) return true;
  } catch (...) {
    // The form with an error code does not throw, so a failed return of the picture cannot replace
    // the error that is being passed on.
    if (withPicture) fs::rename(toPicture, picture, ec);
    throw;
  }
  // The item's name was taken after its picture had already moved: the picture goes back, and the
  // caller sees the pair where it was.
  if (withPicture) fs::rename(toPicture, picture, ec);
  return false;
}

// Serves three cases: a new item (no previous name), a renamed one and one saved under its own
// name. The checks and the reading of the old picture come before the first write, so a refusal
// leaves the folder as it was.
void WriteItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
               const ItemChange& change) {
  const tk::FilePath folder = velloran::EquipmentFolder(velloran::DataFolder(data), character, slot.folder);
  const bool renamed = !change.previousName.empty() && change.previousName != change.name;
  // A name that stays the same is not checked again: the item's own file already bears it.
  if (change.previousName.empty() || renamed)
    if (auto problem = NewItemNameProblem(folder.full(), change.name, change.previousName)) throw Refusal(*problem);
  // Made this early because it throws on a bad kind or value, while nothing has been written.
  const std::string bytes = ItemFileBytes(slot, change.values);
  std::string picture = change.pictureJpeg;
  const tk::FilePath newFile = folder / (change.name + std::string(velloran::ItemEnding));
  // For a new item this path is built from an empty name and is of no use; the code below either
  // refuses or skips the removal before it could matter.
  const tk::FilePath oldFile = tk::resolveCase(folder / (change.previousName + std::string(velloran::ItemEnding)));
  const tk::FilePath oldPicture = tk::resolveCase(velloran::ItemPictureFile(oldFile));
  if (picture.empty()) {
    // No picture in the change means "keep the present one", which a new item does not have. A
    // link in its place does not count as a picture either.
    if (change.previousName.empty() || !IsRegularFile(oldPicture)) throw Refusal(std::string(PictureMissing));
    // The old picture is read into memory and written out again below, which also carries it over
    // to a new name.
    picture =
        velloran::ReadCharacterBytes(velloran::OpenCharacter::Open(velloran::DataFolder(data), character), oldPicture);
  }
  if (auto refusal = WriteRefusal(data, character)) throw Refusal(*refusal);
  // The lock needs a name of its own: as a temporary it would be gone at the end of this
  // statement, before the writes it is meant to cover.
  const velloran::HeroLock lock = velloran::LockHero(velloran::DataFolder(data), character);
  fs::create_directories(folder.full());
  // The picture first: an item file without its picture would stop the game's start.
  tk::writeFileAtomically(velloran::ItemPictureFile(newFile), picture);
  // Both writes come before any removal, so a failure in either leaves the files under the old
  // name in place.
  tk::writeFileAtomically(newFile, bytes);
  if (renamed) {
    std::error_code ec;
    // The item file goes before its picture, again so that no item stands without one. Errors are
    // ignored, since the new pair is already complete; the old item may then remain beside it.
    fs::remove(oldFile.full(), ec);
    // If the old picture's path is the very one just written, removing it would take the new
    // picture away.
    if (!(oldPicture == velloran::ItemPictureFile(newFile))) fs::remove(oldPicture.full(), ec);
  }
}

// Nothing is erased: the pair moves to the place for deleted items, under the same equipment and
// slot names, which is how ListDeletedItems finds it later.
void MoveItemToDeleted(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
                       const std::string& name) {
  const tk::FilePath folder = velloran::EquipmentFolder(velloran::DataFolder(data), character, slot.folder);
  const tk::FilePath itemFile = tk::resolveCase(folder / (name + std::string(velloran::ItemEnding)));
  const fs::path file = itemFile.full();
  const fs::path picture = tk::resolveCase(velloran::ItemPictureFile(itemFile)).full();
  if (auto refusal = WriteRefusal(data, character)) throw Refusal(*refusal);
  const velloran::HeroLock lock = velloran::LockHero(velloran::DataFolder(data), character);
  // Never into a deleted character's folder, whose slot would then wear it.
  const fs::path place =
      DeletedItemsPlace(data, character) / std::string(velloran::EquipmentFolderName) / std::string(slot.folder);
  fs::create_directories(place);
  // Two items of one name can be deleted from the same slot one after the other; the second is
  // kept as "<name> (2)".
  const std::string kept = FreeItemName(place, name);
  // The name was free a moment ago, so false means it was taken in between. The plain tk::Error is
  // no Refusal, so Guarded puts "Не удалось удалить предмет" before the reason.
  if (!MoveItemFiles(file, picture, place / (kept + std::string(velloran::ItemEnding)),
                     place / (kept + std::string(velloran::ItemPictureEnding))))
    throw tk::Error(tk::systemReason(EEXIST));
}

}  // namespace

void SaveItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
              const ItemChange& change) {
  Guarded("Не удалось сохранить предмет «" + velloran::ShownName(change.name) + "»",
          [&] { WriteItem(data, character, slot, change); });
}

void DeleteItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
                const std::string& name) {
  Guarded("Не удалось удалить предмет «" + velloran::ShownName(name) + "»",
          [&] { MoveItemToDeleted(data, character, slot, name); });
}

namespace {

// "!!Меч" gives 2 and "Меч" gives 0. A name of marks alone has no other character to find, so its
// whole length is the answer.
std::size_t LeadingMarks(const std::string& name) {
  return name.find_first_not_of('!') == std::string::npos ? name.size() : name.find_first_not_of('!');
}

}  // namespace

// The item must be an element of slot.items itself, not a copy: it is told from the others by its
// address below. The answers for an item that cannot be worn come back without a new name, so a
// caller looks at the problem first.
WearPlan PlanWearing(const SlotView& slot, const ItemEntry& item) {
  const std::string quoted = "«" + velloran::ShownName(item.name) + "»";
  if (item.equipped) return {{}, quoted + " уже надет: игра берёт его первым."};
  if (!item.problem.empty()) return {{}, "Файл " + quoted + " не читается: игра его не наденет."};
  // Asked after the reading problem, because for a file that could not be read the fit was not
  // established.
  if (!item.fits)
    return {{},
            quoted + " не подходит к ячейке «" + std::string(slot.title) +
                "»: игра пропустит его, и ячейка останется пустой."};
  // Such an item would be taken by the game and then stop the battle, so it is not moved to the
  // front.
  if (!item.refusal.empty()) return {{}, "Игра не начнёт бой с " + quoted + ": " + item.refusal + "."};
  // One mark more than the first item's name begins with sorts before it;
  // the item's own marks from an earlier «Надеть» are not counted twice.
  const std::string& first = slot.items.front().name;
  // With "!Арбалет" first, "!Меч" becomes "!!Меч": one mark more than the first has, and the
  // item's own mark dropped. Otherwise the marks would pile up with each change of items.
  WearPlan plan{std::string(LeadingMarks(first) + 1, '!') + item.name.substr(LeadingMarks(item.name)), {}};
  const std::string file = plan.newName + std::string(velloran::ItemEnding);
  // An extra mark is not enough against a name that begins with a space, which sorts before "!".
  // So the new file name, ending included, must come strictly before every other one in the slot;
  // an equal name fails too.
  for (const ItemEntry& other : slot.items)
    if (&other != &item && !(file < other.file.filename().string()))
      return {{},
              "Не удаётся дать " + quoted + " имя, которое игра возьмёт первым: переименуйте «" +
                  velloran::ShownName(other.name) + "»."};
  // Here the plan may carry both a new name and a problem, and Wear refuses it by the problem.
  plan.problem = NewItemNameProblem(slot.folder, plan.newName, item.name);
  return plan;
}

// The new name is spelled out because it will be seen in the game, marks and all.
std::string WearQuestion(const ItemEntry& item, const WearPlan& plan) {
  return "Игра надевает в ячейке первый по алфавиту предмет. Чтобы она надела «" + velloran::ShownName(item.name) +
         "», он будет переименован в «" + velloran::ShownName(plan.newName) +
         "»: под этим именем игра и покажет его в подсказке. Переименовать?";
}

namespace {

void Wear(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
          const std::string& name, const WearPlan& plan) {
  // The plan was made earlier, from a listing of the slot. Its own problem is refused here, while
  // the right to write is asked anew below.
  if (plan.problem) throw Refusal(*plan.problem);
  if (auto refusal = WriteRefusal(data, character)) throw Refusal(*refusal);
  const velloran::HeroLock lock = velloran::LockHero(velloran::DataFolder(data), character);
  const tk::FilePath folder = velloran::EquipmentFolder(velloran::DataFolder(data), character, slot.folder);
  const tk::FilePath file = tk::resolveCase(folder / (name + std::string(velloran::ItemEnding)));
  const tk::FilePath picture = tk::resolveCase(velloran::ItemPictureFile(file));
  const tk::FilePath worn = folder / (plan.newName + std::string(velloran::ItemEnding));
  // The folder may have changed since the plan was made. The move does not overwrite, so a name
  // taken meanwhile ends in this refusal with both files where they were.
  if (!MoveItemFiles(file.full(), picture.full(), worn.full(), velloran::ItemPictureFile(worn).full()))
    throw Refusal("Имя «" + velloran::ShownName(plan.newName) + "» уже занято в этой ячейке.");
}

}  // namespace

void WearItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
              const std::string& name, const WearPlan& plan) {
  Guarded("Не удалось надеть «" + velloran::ShownName(name) + "»", [&] { Wear(data, character, slot, name, plan); });
}

// The deleted folder holds two sorts of folders side by side: whole deleted characters and single
// deleted items. Those ListDeleted knows are left out, so the equipment of a deleted character is
// not offered item by item.
std::vector<DeletedItem> ListDeletedItems(const fs::path& data) {
  const fs::path deleted = data / std::string(velloran::DeletedFolderName);
  std::set<std::string> characters;
  for (const DeletedCharacter& d : ListDeleted(data)) characters.insert(d.folder);
  std::vector<std::string> folders;
  std::error_code ec;
  // With an error code a missing deleted folder is simply an empty list. Links to folders are not
  // followed.
  for (const auto& entry : fs::directory_iterator(deleted, ec))
    if (fs::is_directory(entry.symlink_status(ec))) folders.push_back(entry.path().filename().string());
  // A directory is read in no set order; sorting keeps the list the same from one call to the
  // next.
  std::sort(folders.begin(), folders.end());
  std::vector<DeletedItem> items;
  for (const std::string& folder : folders) {
    if (characters.count(folder)) continue;
    const tk::FilePath equipment =
        tk::resolveCase(tk::FilePath(deleted / folder, {}) / std::string(velloran::EquipmentFolderName));
    for (const velloran::EquipmentSlot& slot : velloran::EquipmentSlots)
      for (const tk::FilePath& file : velloran::ItemFiles(tk::resolveCase(equipment / std::string(slot.folder))))
        items.push_back({folder, velloran::DeletedCharacterName(folder), &slot, velloran::ItemName(file), file.full(),
                         tk::resolveCase(velloran::ItemPictureFile(file)).full()});
  }
  return items;
}

// Checks in turn that the character exists, that it may be written to now and that its slot has no
// item in the way. Both the list and Restore can ask, as nothing is changed here.
std::optional<std::string> RestoreItemProblem(const fs::path& data, const DeletedItem& item) {
  std::error_code ec;
  const std::string hero = "«" + velloran::ShownName(item.hero) + "»";
  // The name comes from a folder on disk, so it is checked before a path is built from it; the
  // order of the two tests matters. A failed look at the folder counts as no character.
  if (velloran::CharacterNameProblem(item.hero) ||
      !fs::is_directory(velloran::CharacterFolder(velloran::DataFolder(data), item.hero).full(), ec))
    return "Персонажа " + hero + " нет: предмет может вернуться только к нему.";
  if (auto refusal = WriteRefusal(data, item.hero)) return refusal;
  if (auto problem = NewItemNameProblem(SlotFolder(data, item.hero, *item.slot), item.name))
    return *problem + " Переименуйте тот предмет, чтобы вернуть этот.";
  return std::nullopt;
}

namespace {

// The slot folder, Equipement and the folder a deleted item was kept in, as
// far as it left them empty.
void RemoveEmptyFolders(const DeletedItem& item) {
  std::error_code ec;
  fs::path left = item.file.parent_path();
  // remove takes away a folder only when it is empty; on a full one it gives false and the climb
  // ends. Another item left in the slot thus keeps all three levels. The limit of 3 stops the
  // climb below the folder that holds everything deleted.
  for (int level = 0; level < 3 && fs::remove(left, ec); ++level) left = left.parent_path();
}

void Restore(const fs::path& data, const DeletedItem& item) {
  // Asked again even if the dialog has asked before, since the character or its slot may have
  // changed after the list was made.
  if (auto problem = RestoreItemProblem(data, item)) throw Refusal(*problem);
  const velloran::DataFolder folder(data);
  const velloran::HeroLock lock = velloran::LockHero(folder, item.hero);
  const tk::FilePath slotFolder = velloran::EquipmentFolder(folder, item.hero, item.slot->folder);
  // The character may have no folder for this slot yet; one that is already there is no error.
  fs::create_directories(slotFolder.full());
  const tk::FilePath file = slotFolder / (item.name + std::string(velloran::ItemEnding));
  // Unlike deletion, no "(2)" is added here: a taken name is refused, and the item stays among the
  // deleted.
  if (!MoveItemFiles(item.file, item.picture, file.full(), velloran::ItemPictureFile(file).full()))
    throw Refusal("Имя «" + velloran::ShownName(item.name) + "» уже занято в этой ячейке.");
  // Only after both files have left, or the folders would not be empty.
  RemoveEmptyFolders(item);
}

}  // namespace

void RestoreItem(const fs::path& data, const DeletedItem& item) {
  Guarded("Не удалось вернуть предмет «" + velloran::ShownName(item.name) + "»", [&] { Restore(data, item); });
}

// Keeps deleted items with their character when it gets a new name, as their owner is known only
// by the folder they lie in. Items of other characters are passed over.
void MoveDeletedItems(const fs::path& data, const std::string& oldName, const std::string& newName) {
  // Worked out once, before the loop, so that all the items go to the same folder.
  const fs::path place = DeletedItemsPlace(data, newName);
  // The list is complete before the first move, so moving files and removing folders does not
  // disturb the walk.
  for (const DeletedItem& item : ListDeletedItems(data)) {
    if (item.hero != oldName) continue;
    try {
      const fs::path slot = place / std::string(velloran::EquipmentFolderName) / std::string(item.slot->folder);
      // An item that already lies in the target folder must be skipped: FreeItemName would find
      // the item's own file there and rename "Меч" to "Меч (2)".
      if (place.filename() == item.folder) continue;
      fs::create_directories(slot);
      const std::string kept = FreeItemName(slot, item.name);
      // When the move gives false the item has stayed where it was, so its folders are left alone
      // and the loop goes on.
      if (MoveItemFiles(item.file, item.picture, slot / (kept + std::string(velloran::ItemEnding)),
                        slot / (kept + std::string(velloran::ItemPictureEnding))))
        RemoveEmptyFolders(item);
    } catch (const std::exception&) {
      // It stays under the old name, listed there, and can still come back by hand.
    }
  }
}

}  // namespace workshop
