// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/character_reading.h"

#include <algorithm>
#include <cerrno>

#include "files/names.h"
#include "toolkit/case_fold.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"
#include "toolkit/paths.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;

// How each program says that a file cannot be read.
struct Words {
  const char* missingMessage;  // the game's, for a missing file; null: the system's
  const char* missingEnglish;  // null: said as any other refusal
  const char* missingRussian;
  const char* unreadableEnglish;  // put before the message
  const char* unreadableRussian;
};
const Words FolderWords{nullptr, nullptr, nullptr, "", "папка не читается: "};
const Words RecordWords{"File not found", "the character file is missing", "нет файла персонажа", "",
                        "файл не читается: "};
const Words PortraitWords{nullptr, "the portrait is missing", "нет портрета",
                          "the portrait cannot be read: ", "портрет не читается: "};
const Words ItemWords{nullptr, nullptr, nullptr, "", "файл не читается: "};
const Words ItemPictureWords{nullptr, "the item picture is missing", "нет картинки предмета",
                             "the item picture cannot be read: ", "картинка предмета не читается: "};
const Words ChronicleWords{nullptr, nullptr, nullptr, "the chronicle cannot take the hero's battles: ",
                           "в летопись боёв игра не сможет дописать бой: "};

ReadFault Fault(const tk::FilePath& file, const std::string& message, bool missing, const Words& words) {
  if (missing && words.missingEnglish) {
    const std::string said = words.missingMessage ? words.missingMessage : message;
    return {file, 0, said, words.missingEnglish, words.missingRussian};
  }
  return {file, 0, message, words.unreadableEnglish + message, words.unreadableRussian + message};
}

// Runs one step of the reading about `file`: whatever refuses it becomes a
// fault about that file, or about the path that leads outside.
template <class Step>
bool Attempt(ReadFaults& faults, const tk::FilePath& file, const Words& words, Step&& step) {
  try {
    step();
    return true;
  } catch (const ReadRefusal&) {
    throw;
  } catch (const OutsideCharacters& e) {
    faults.add({e.path(), 0, e.what(), e.what(), "путь ведёт за пределы папки Characters: игра его не откроет"});
  } catch (const tk::OpenError& e) {
    faults.add(Fault(file, e.what(), e.code() == ENOENT, words));
  } catch (const tk::Error& e) {
    faults.add(Fault(file, e.what(), false, words));
  }
  return false;
}

// A path below the character's folder, letter case folded: how an override is found.
std::string FoldedBelow(const OpenCharacter& folder, const tk::FilePath& path) {
  return tk::foldCase(path.full().lexically_relative(folder.path().full()).generic_string());
}

// The character's files as the reading sees them: its folder opened once,
// with the overrides read in place of the files they name.
class Files {
 public:
  Files(const OpenCharacter& folder, const FileOverrides& overrides) : folder_(folder) {
    for (const auto& [path, bytes] : overrides)
      overrides_.push_back({tk::foldCase(path.generic_string()), path.filename().string(), &bytes});
  }
  const OpenCharacter& folder() const { return folder_; }

  // A file of the character's, its path checked as OpenCharacter checks it.
  tk::InputFile read(const tk::FilePath& path) const {
    if (const std::string* bytes = overridden(path)) {
      if (bytes->empty()) throw tk::OpenError(path, ENOENT);
      return tk::InputFile::inMemory(*bytes, path);
    }
    return folder_.read(path);
  }
  // A path met inside the folder, letter case resolved and checked to stay
  // inside Characters/; what is read in place of a file leads nowhere.
  tk::FilePath inside(const tk::FilePath& path) const {
    if (overridden(path)) return path;
    return InsideCharacter(folder_.data(), folder_.name(), path);
  }
  // The item files of a slot folder in the order the game takes them.
  std::vector<std::string> itemNames(const tk::FilePath& slotFolder) const {
    std::vector<std::string> names;
    if (const std::optional<tk::Folder> opened = folder_.openFolder(slotFolder)) names = ItemFileNames(*opened);
    const std::string below = FoldedBelow(folder_, slotFolder);
    bool changed = false;
    for (const Override& o : overrides_) {
      const fs::path folded(o.folded);
      if (folded.parent_path().generic_string() != below || !IsItemFileName(o.name)) continue;
      // An entry in another letter case is the same file, keeping its spelling.
      const auto same = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
        return tk::foldCase(n) == folded.filename().string();
      });
      if (o.bytes->empty() && same != names.end()) names.erase(same);
      if (!o.bytes->empty() && same == names.end()) names.push_back(o.name);
      changed = true;
    }
    if (changed) std::sort(names.begin(), names.end());
    return names;
  }

 private:
  struct Override {
    std::string folded;  // its path below the folder
    std::string name;    // its file name as given
    const std::string* bytes;
  };
  const std::string* overridden(const tk::FilePath& path) const {
    if (overrides_.empty()) return nullptr;
    const std::string folded = FoldedBelow(folder_, path);
    for (const Override& o : overrides_)
      if (o.folded == folded) return o.bytes;
    return nullptr;
  }

  const OpenCharacter& folder_;
  std::vector<Override> overrides_;
};

tk::FilePath SlotFolderNamed(const OpenCharacter& folder, const EquipmentSlot& slot) {
  return folder.path() / std::string(EquipmentFolderName) / std::string(slot.folder);
}

// The paths of one slot step, checked before anything is read: the slot's
// folder, its first item and that item's picture, whether or not the slot
// takes the item.
void CheckSlotPaths(const Files& files, const EquipmentSlot& slot, ReadFaults& faults) {
  const OpenCharacter& folder = files.folder();
  Attempt(faults, SlotFolderNamed(folder, slot), FolderWords, [&] {
    const tk::FilePath slotFolder = EquipmentFolder(folder.data(), folder.name(), slot.folder);
    const std::vector<std::string> items = files.itemNames(slotFolder);
    if (items.empty()) return;
    files.inside(ItemPictureFile(files.inside(slotFolder / items.front())));
  });
}

// Whether the equipment folder itself leads out of Characters/: the first
// slot's check says so, and nothing below it is looked at, not even for
// another letter case of a name.
bool EquipmentLeadsOutside(const OpenCharacter& folder) {
  const tk::FilePath equipment = tk::resolveCase(folder.path() / std::string(EquipmentFolderName));
  return !tk::isInside(equipment, folder.data().characters());
}

bool HoldsTwoHands(const SlotReading& slot) {
  return slot.equips() && (slot.item.kind == U't' || slot.item.kind == U'w');
}

SlotReading ReadSlotStep(const Files& files, const EquipmentSlot& slot, tk::PictureBudget& budget,
                         tk::PictureWork& work, ReadFaults& faults) {
  SlotReading reading;
  reading.slot = &slot;
  const OpenCharacter& folder = files.folder();
  tk::FilePath slotFolder;
  std::vector<std::string> items;
  if (!Attempt(faults, SlotFolderNamed(folder, slot), FolderWords,
               [&] {
                 slotFolder = EquipmentFolder(folder.data(), folder.name(), slot.folder);
                 items = files.itemNames(slotFolder);
                 if (!items.empty()) reading.file = files.inside(slotFolder / items.front());
               }) ||
      !reading.file)
    return reading;
  const tk::FilePath& file = *reading.file;
  if (!Attempt(faults, file, ItemWords, [&] {
        tk::InputFile in = files.read(file);
        reading.item = ReadItemFile(in);
      }))
    return reading;
  if (!reading.equips()) return reading;
  // The step converts these values as it goes; the first it cannot stops it.
  for (const ItemFault& fault : ItemValueFaults(reading.item))
    faults.add({file, fault.line, tk::notAnInteger(fault.text), fault.english, fault.russian});
  const tk::FilePath named = ItemPictureFile(file);
  Attempt(faults, named, ItemPictureWords, [&] {
    reading.pictureFile = files.inside(named);
    tk::InputFile picture = files.read(*reading.pictureFile);
    reading.picture =
        tk::heldPicture(tk::readJpeg(picture, {slot.frame.width, slot.frame.height, &budget, true, &work}));
  });
  return reading;
}

}  // namespace

bool SlotReading::equips() const {
  return file && item.kind != 0 && slot->kinds.find(item.kind) != std::u32string_view::npos;
}

SlotReading ReadSlot(const OpenCharacter& folder, const EquipmentSlot& slot, tk::PictureBudget& budget,
                     ReadFaults& faults) {
  tk::PictureWork work(tk::CharacterPictureWork);
  return ReadSlotStep(Files(folder, {}), slot, budget, work, faults);
}

std::optional<OpenCharacter> OpenToRead(const DataFolder& data, std::string_view name, ReadAs as, ReadFaults& faults,
                                        const FileOverrides& overrides) {
  const tk::FilePath named = data.characters() / std::string(name);
  if (const auto problem = CharacterNameProblem(name)) {
    faults.add({named, 0, *problem, *problem, *problem});
    return std::nullopt;
  }
  std::optional<OpenCharacter> folder;
  if (!Attempt(faults, named, FolderWords, [&] {
        CheckCharacterPaths(data, name, as == ReadAs::Hero);
        folder.emplace(OpenCharacter::Open(data, name));
      }))
    return std::nullopt;
  const Files files(*folder, overrides);
  for (const EquipmentSlot& slot : EquipmentSlots) {
    CheckSlotPaths(files, slot, faults);
    if (EquipmentLeadsOutside(*folder)) break;
  }
  return folder;
}

CharacterReading ReadCharacter(OpenCharacter folder, ReadAs as, tk::PictureBudget& budget, ReadFaults& faults,
                               const FileOverrides& overrides) {
  CharacterReading r{folder.name(), std::move(folder), {}, {}, {}, {}, {}, {}};
  const Files files(r.folder, overrides);
  const bool hero = as == ReadAs::Hero;
  // Each character's pictures share one bound of decoding work, so that a
  // character is refused for its own pictures, whichever it meets.
  tk::PictureWork work(tk::CharacterPictureWork);

  const tk::FilePath record = r.folder.file(RecordEnding);
  const bool recordRead = Attempt(faults, record, RecordWords, [&] {
    tk::InputFile file = files.read(record);
    const std::vector<std::string> raw = tk::readFirstLines(file, RecordLineCount);
    r.recordLines = raw.size();
    r.raw = CharacterLinesFromRaw(raw);
    r.lines = DecodedCharacterLines(r.raw);
  });
  if (recordRead)
    for (ReadFault& fault : RecordValueFaults(r.lines, record, hero)) faults.add(std::move(fault));

  const tk::FilePath portrait = r.folder.file(PortraitEnding);
  Attempt(faults, portrait, PortraitWords, [&] {
    tk::InputFile file = files.read(portrait);
    r.portrait = tk::heldPicture(tk::readJpeg(file, {PortraitFrame.width, PortraitFrame.height, &budget, true, &work}));
  });

  bool twoHanded = false;
  for (const EquipmentSlot& slot : EquipmentSlots) {
    if (slot.folder == "LeftArm" && twoHanded) continue;
    r.equipment.push_back(ReadSlotStep(files, slot, budget, work, faults));
    if (EquipmentLeadsOutside(r.folder)) break;
    twoHanded = twoHanded || HoldsTwoHands(r.equipment.back());
  }

  if (hero)
    Attempt(faults, r.folder.file(ChronicleEnding), ChronicleWords,
            [&] { r.chronicle = ReadHeroChronicle(r.folder, r.raw); });
  return r;
}

std::optional<CharacterReading> ReadCharacter(const DataFolder& data, std::string_view name, ReadAs as,
                                              tk::PictureBudget& budget, ReadFaults& faults,
                                              const FileOverrides& overrides) {
  std::optional<OpenCharacter> folder = OpenToRead(data, name, as, faults, overrides);
  if (!folder) return std::nullopt;
  return ReadCharacter(std::move(*folder), as, budget, faults, overrides);
}

CharacterRecord ReadCharacterFile(const OpenCharacter& character) {
  tk::InputFile file = character.read(character.file(RecordEnding));
  return CharacterLinesFromRaw(tk::readFirstLines(file, RecordLineCount));
}

std::string ReadCharacterBytes(const OpenCharacter& character, const tk::FilePath& path) {
  tk::InputFile file = character.read(path);
  std::optional<std::string> bytes = tk::readFileBytes(file, MaxPictureFileBytes);
  if (!bytes)
    throw tk::Error("Файл \"" + path.text() + "\" больше " + std::to_string(MaxPictureFileBytes >> 20) +
                    " МБ: такой игра целиком не читает.");
  return std::move(*bytes);
}

HeroChronicle ReadHeroChronicle(const OpenCharacter& hero, const CharacterRecord& raw) {
  if (IsTemplateName(hero.name()) || !hero.exists()) return {};
  const tk::FilePath file = hero.file(ChronicleEnding);
  try {
    // In the hero's folder itself, where the save appends, no link followed.
    tk::InputFile read(hero.folder(file), file.filename(), file);
    HeroChronicle found = ChronicleIdentity(read.fd());
    const SavedChronicle saved = FindSavedChronicle(read, raw);
    found.saved = saved.length;
    found.stampAlone = saved.byStampAlone;
    return found;
  } catch (const tk::OpenError& e) {
    if (e.code() == ENOENT) return {};
    if (e.code() == ELOOP) RefuseLinkedChronicle(file);
    throw;
  }
}

}  // namespace velloran
