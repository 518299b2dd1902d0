// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/characters.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "files/character_reading.h"
#include "files/character_record.h"
#include "files/data_folder.h"
#include "files/hero_lock.h"
#include "files/item.h"
#include "files/names.h"
#include "files/paths.h"
#include "toolkit/atomic_write.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/paths.h"
#include "toolkit/system_reason.h"
#include "workshop/errors.h"
#include "workshop/items.h"
#include "workshop/names.h"

namespace workshop {
namespace {

using velloran::DataFolder;

// symlink_status looks at the entry itself, so a link to a regular file is refused. A missing path
// or an error also gives false.
bool IsRegularFile(const tk::FilePath& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path.full(), ec));
}

// Copies of the regular files in the seven slot folders, by path below the
// character's folder, read through its folder opened once. Links are left
// behind: they may lead anywhere.
std::vector<std::pair<fs::path, std::string>> EquipmentFiles(const velloran::OpenCharacter& source) {
  std::vector<std::pair<fs::path, std::string>> files;
  for (const velloran::EquipmentSlot& slot : velloran::EquipmentSlots) {
    const tk::FilePath slotFolder = velloran::EquipmentFolder(source.data(), source.name(), slot.folder);
    // A slot folder that cannot be opened this way is passed over, so a character without some
    // slots still copies the rest.
    const std::optional<tk::Folder> opened = source.openFolder(slotFolder);
    if (!opened) continue;
    for (const std::string& name : opened->entries()) {
      const auto status = opened->status(name);
      if (!status || !S_ISREG(status->st_mode)) continue;
      // The path is kept relative to the character's folder, so that MakeFolder can append it to
      // the new one.
      files.push_back({fs::path(velloran::EquipmentFolderName) / std::string(slot.folder) / name,
                       velloran::ReadCharacterBytes(source, slotFolder / name)});
    }
  }
  return files;
}

// Holds the hero's lock while a write runs, so that no game starts it midway.
velloran::HeroLock LockForWriting(const fs::path& data, const std::string& name) {
  // The refusal is asked for first because it carries the message for the maker; the lock then
  // holds for as long as the caller keeps the returned object, so it must be stored in a named
  // variable and not dropped.
  if (auto refusal = WriteRefusal(data, name)) throw Refusal(*refusal);
  return velloran::LockHero(DataFolder(data), name);
}

}  // namespace

std::optional<CharacterEntry> ReadCharacter(const fs::path& data, const std::string& name) {
  const DataFolder folder(data);
  CharacterEntry entry;
  entry.name = name;
  entry.folder = (folder.characters() / name).full();
  std::error_code ec;
  // The error code form makes a missing or unreachable folder come back as nothing instead of an
  // exception.
  if (!fs::is_directory(entry.folder, ec)) return std::nullopt;
  entry.isTemplate = velloran::IsTemplateName(name);
  // From here on an exception ends up in problem and the entry is still returned. The order
  // matters: portrait and inPlay are set before the record is read, so a hero whose record does
  // not decode still shows whether a game holds it.
  try {
    entry.portrait = velloran::CharacterFile(folder, name, velloran::PortraitEnding).full();
    entry.inPlay = velloran::HeroInPlay(folder, name);
    entry.values =
        velloran::DecodeCharacterValues(velloran::ReadCharacterFile(velloran::OpenCharacter::Open(folder, name)));
    // Values the game would refuse stay in the entry beside the refusal, so that they can be shown
    // and corrected.
    if (auto refusal = RecordProblem(*entry.values)) entry.refusal = *refusal;
  } catch (const std::exception& e) {
    entry.problem = e.what();
  }
  return entry;
}

std::vector<CharacterEntry> ListCharacters(const fs::path& data) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code a missing Characters folder yields an empty list.
  for (const auto& entry : fs::directory_iterator(DataFolder(data).characters().full(), ec))
    if (entry.is_directory(ec)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so the names are sorted, by their bytes.
  std::sort(names.begin(), names.end());
  std::vector<CharacterEntry> entries;
  // A folder that vanished since the names were gathered gives no entry and is skipped.
  for (const std::string& name : names)
    if (auto entry = ReadCharacter(data, name)) entries.push_back(std::move(*entry));
  return entries;
}

std::string SummaryLine(const RecordValues& v) {
  namespace F = velloran::Field;
  return "Е.Ж. " + FieldValue(v, F::Health) + "/" + FieldValue(v, F::MaxHealth) + " · опыт " + FieldValue(v, F::Now) +
         "/" + FieldValue(v, F::Next) + " · золото " + FieldValue(v, F::Gold);
}

std::string SummaryLine(const CharacterEntry& entry) {
  // The checks go from worst to mildest: without values there is nothing to summarise, and a
  // refusal comes with values but matters more than the numbers.
  if (!entry.values) return "файл не читается: " + InRussian(entry.problem);
  if (!entry.refusal.empty()) return "игра не загрузит: " + entry.refusal;
  return SummaryLine(*entry.values);
}

std::string FolderStamp(const fs::path& data, const std::string& name) {
  const DataFolder folder(data);
  try {
    // The stamp is the state word, then one part per file in a fixed order, such as "free
    // 812:340:17.5:17.9 - 815:90:12.0:12.0" for a hero without a portrait. It is meant to be
    // compared for equality, not parsed.
    std::string stamp = velloran::HeroInPlay(folder, name) ? "in play" : "free";
    // Seen from the files' entries alone, never their bytes: a save writes a
    // new file in the old one's place, which a new inode and change time
    // tell even within one tick of the clock.
    for (std::string_view ending : {velloran::RecordEnding, velloran::PortraitEnding, velloran::ChronicleEnding}) {
      struct stat st {};
      const fs::path file = velloran::CharacterFile(folder, name, ending).full();
      if (::stat(file.c_str(), &st) != 0) {
        // A file that cannot be examined still takes its place in the text, so its appearing or
        // vanishing changes the stamp.
        stamp += " -";
        continue;
      }
      stamp += " " + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
               std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
               std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
    }
    return stamp;
  } catch (const std::exception& e) {
    // A failure becomes a stamp too, so a caller that compares stamps sees the change without
    // having to catch anything.
    return std::string("unreadable: ") + e.what();
  }
}

std::optional<std::string> WriteRefusal(const fs::path& data, const std::string& name) {
  if (velloran::HeroInPlay(DataFolder(data), name))
    return "Герой «" + name + "» сейчас в игре. Пока игра с ним не закрыта, его файлы можно только смотреть.";
  return std::nullopt;
}

NewCharacterCheck CheckNewCharacter(const fs::path& data, const std::string& name, const std::string& source) {
  const auto problem = NewCharacterNameProblem(DataFolder(data).characters().full(), name);
  NewCharacterCheck check;
  // The problem of an empty name is left unsaid, yet it still counts in canMake below.
  if (!name.empty()) check.said = problem;
  check.canMake = !problem && !source.empty();
  return check;
}

namespace {

void MakeFolder(const DataFolder& folder, const NewCharacter& request) {
  const tk::FilePath root = folder.characters();
  // The source is opened once, and its record, portrait and equipment are read through that one
  // object.
  const velloran::OpenCharacter source = velloran::OpenCharacter::Open(folder, request.source);
  RecordValues values = velloran::DecodeCharacterValues(velloran::ReadCharacterFile(source));
  values.name = request.name;
  // The first line is set afresh and not carried over from the source; the remaining values, apart
  // from the name, are the source's.
  values.lineOne = std::string(velloran::NoiseCodes[0]);
  const std::string record = RecordFileBytes(values);
  std::string portrait = request.portraitJpeg;
  if (portrait.empty()) portrait = velloran::ReadCharacterBytes(source, source.file(velloran::PortraitEnding));
  std::vector<std::pair<fs::path, std::string>> equipment;
  if (request.copyEquipment) equipment = EquipmentFiles(source);

  // Everything is read; from here on a failure removes the folder it made.
  std::error_code ec;
  fs::create_directories(root.full(), ec);
  const tk::FilePath made = root / request.name;
  // create_directory returns false without an error when the folder already exists, which is how a
  // name taken since the check in MakeCharacter is told from a real failure. Getting past this
  // point proves the folder was made here, so the cleanup below may remove all of it.
  if (!fs::create_directory(made.full(), ec)) {
    if (ec) throw std::filesystem::filesystem_error("create_directory", made.full(), ec);
    throw Refusal("Имя «" + request.name + "» уже занято.");
  }
  try {
    tk::writeFileAtomically(made / (request.name + std::string(velloran::RecordEnding)), record);
    tk::writeFileAtomically(made / (request.name + std::string(velloran::PortraitEnding)), portrait);
    for (const auto& [path, bytes] : equipment) {
      // Slot folders are made as their files need them, so an empty slot of the source gets no
      // folder in the copy.
      fs::create_directories((made / path).parent().full());
      tk::writeFileAtomically(made / path, bytes);
    }
  } catch (...) {
    // The error code keeps a failed cleanup from throwing in place of the error that caused it.
    fs::remove_all(made.full(), ec);
    throw;
  }
}

}  // namespace

void MakeCharacter(const fs::path& data, const NewCharacter& request) {
  const DataFolder folder(data);
  const tk::FilePath root = folder.characters();
  if (auto problem = NewCharacterNameProblem(root.full(), request.name)) throw Refusal(*problem);
  Guarded("Не удалось создать персонажа «" + velloran::ShownName(request.name) + "»",
          [&] { MakeFolder(folder, request); });
}

namespace {

void WriteCharacter(const DataFolder& folder, const std::string& name, const RecordValues& values,
                    const std::string& portraitJpeg, const RecordValues* opened) {
  const fs::path& data = folder.root();
  // The bytes are built before the lock is taken and before anything is written, so a failure to
  // encode leaves the files as they were.
  const std::string record = RecordFileBytes(values);
  // The lock is held until the function returns and so covers the comparison and both writes.
  // Taking it after the comparison would let a game save the hero in between.
  const velloran::HeroLock lock = LockForWriting(data, name);
  const tk::FilePath file = velloran::CharacterFile(folder, name, velloran::RecordEnding);
  // Under the lock no game can save the hero between this look and the write.
  if (opened && velloran::DecodeCharacterValues(
                    velloran::ReadCharacterFile(velloran::OpenCharacter::Open(folder, name))) != *opened)
    throw Refusal("Файл героя «" + name +
                  "» изменился, пока он был открыт здесь (игра сохранила героя после боя?). Изменения не "
                  "записаны, чтобы не стереть сохранённое; откройте героя заново.");
  tk::writeFileAtomically(file, record);
  // An empty portrait means no new one was chosen, and the present file stays.
  if (!portraitJpeg.empty())
    tk::writeFileAtomically(velloran::CharacterFile(folder, name, velloran::PortraitEnding), portraitJpeg);
}

}  // namespace

void SaveCharacter(const fs::path& data, const std::string& name, const RecordValues& values,
                   const std::string& portraitJpeg, const RecordValues* opened) {
  const DataFolder folder(data);
  // Values the game would refuse are turned away before the lock or any file is touched.
  if (auto problem = RecordProblem(values)) throw Refusal(*problem);
  Guarded("Не удалось сохранить «" + velloran::ShownName(name) + "»",
          [&] { WriteCharacter(folder, name, values, portraitJpeg, opened); });
}

namespace {

void RenameFolder(const fs::path& data, const std::string& name, const std::string& newName) {
  const DataFolder dataFolder(data);
  const tk::FilePath root = dataFolder.characters();
  const tk::FilePath folder = velloran::CharacterFolder(dataFolder, name);
  // The steps below use the name taken from the folder's path, not the argument, both to find the
  // files and to undo the renames.
  const std::string folderName = folder.filename().string();
  if (newName == folderName) return;
  if (auto problem = NewCharacterNameProblem(root.full(), newName, folderName)) throw Refusal(*problem);
  // The record's own lines, line 2 the new name.
  velloran::CharacterRecord lines = velloran::ReadCharacterFile(velloran::OpenCharacter::Open(dataFolder, name));
  lines[1] = newName;
  // The new record is ready before the folder moves, so a file that does not read stops the rename
  // with nothing to undo.
  const std::string renamed = velloran::RecordBytes(lines);

  velloran::HeroLock lock = LockForWriting(data, name);
  const tk::FilePath target = root / newName;
  std::error_code ec;
  // Never over a folder that appeared meanwhile, nor over a file in it.
  if (!velloran::RenameIfAbsent(folder.full(), target.full())) throw Refusal("Имя «" + newName + "» уже занято.");
  // Inside the folder, each file named after the character follows it.
  std::vector<std::pair<fs::path, fs::path>> moved;
  try {
    for (std::string_view ending : {velloran::RecordEnding, velloran::PortraitEnding, velloran::ChronicleEnding}) {
      // The folder has moved already, so the files are looked for under the target by their old
      // name, in whatever letter case they have. Renaming "Маг" to "Воин" takes "Воин/Маг.hed" to
      // "Воин/Воин.hed".
      const fs::path from = tk::resolveCase(target / (folderName + std::string(ending))).full();
      // Any of the three files may be absent. Since the link itself is examined, one that leads
      // nowhere is still renamed.
      if (!fs::exists(fs::symlink_status(from, ec))) continue;
      const fs::path to = (target / (newName + std::string(ending))).full();
      if (!velloran::RenameIfAbsent(from, to))
        throw Refusal("В папке персонажа уже есть файл «" + velloran::ShownName(to.filename().string()) +
                      "»: переименование его не заменяет. Уберите его сначала.");
      // A pair is recorded after its rename has succeeded, so the undo touches just what was
      // really moved.
      moved.push_back({from, to});
    }
    // This replaces the record just renamed, and comes last in the block: once it succeeds nothing
    // here can fail, so the undo never meets a record that holds the new name.
    tk::writeFileAtomically(target / (newName + std::string(velloran::RecordEnding)), renamed);
  } catch (...) {
    // Put everything back as it was.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->second, it->first, ec);
    // The folder goes back after its files, because the recorded paths lie below the target and
    // would no longer exist once it had moved.
    fs::rename(target.full(), folder.full(), ec);
    throw;
  }
  // The lock file kept the old name: it goes with the lock.
  const fs::path lockFile = (target / lock.path().filename()).full();
  // The file's new path is worked out above while the lock still exists; the lock is released
  // before its file is removed.
  lock.release();
  fs::remove(lockFile, ec);
  // The items deleted from it follow the new name, so that they can come back.
  MoveDeletedItems(data, folderName, newName);
}

}  // namespace

void RenameCharacter(const fs::path& data, const std::string& name, const std::string& newName) {
  Guarded("Не удалось переименовать «" + velloran::ShownName(name) + "» в «" + velloran::ShownName(newName) + "»",
          [&] { RenameFolder(data, name, newName); });
}

fs::path DeletedPlace(const fs::path& data, const std::string& name) {
  return velloran::DeletedCharacterPlace(data, name);
}

namespace {

// The order is lock, choose a place, move, then drop the lock and its file, which travelled with
// the folder. No game can start the hero while its folder is on the way.
fs::path MoveToDeleted(const fs::path& data, const std::string& name) {
  const tk::FilePath folder = velloran::CharacterFolder(DataFolder(data), name);
  const std::string folderName = folder.filename().string();
  velloran::HeroLock lock = LockForWriting(data, name);
  // The place is chosen by the folder's own name. Just its parent is created below, because
  // RenameIfAbsent needs the final name to be free.
  fs::path place = DeletedPlace(data, folderName);
  std::error_code ec;
  fs::create_directories(place.parent_path(), ec);
  // Never over a folder that appeared there meanwhile.
  if (!velloran::RenameIfAbsent(folder.full(), place)) throw tk::Error(tk::systemReason(EEXIST));
  const fs::path lockFile = place / lock.path().filename();
  lock.release();
  fs::remove(lockFile, ec);
  return place;
}

// The character a folder of the deleted folder keeps: named after the folder,
// or after the folder without its " (2)"; nothing for a folder of items alone.
std::optional<DeletedCharacter> DeletedIn(const fs::path& deleted, const std::string& folder) {
  // The full folder name is tried first, so a character really called "Воин (2)" keeps its name;
  // otherwise "Воин (2)" holding "Воин.hed" yields "Воин".
  for (const std::string& name : {folder, velloran::DeletedCharacterName(folder)}) {
    const tk::FilePath base(deleted / folder, {});
    const tk::FilePath record = tk::resolveCase(base / (name + std::string(velloran::RecordEnding)));
    // A link in the record's place does not count as a character, nor does a missing record.
    if (!IsRegularFile(record)) continue;
    DeletedCharacter entry{
        folder, name, tk::resolveCase(base / (name + std::string(velloran::PortraitEnding))).full(), {}, {}};
    try {
      entry.values = velloran::DecodeCharacterValues(velloran::ReadCharacterFile(record));
    } catch (const std::exception& e) {
      // An undecodable record is still listed with its reason, since having the file is what makes
      // the folder a deleted character.
      entry.problem = e.what();
    }
    return entry;
  }
  return std::nullopt;
}

}  // namespace

fs::path DeleteCharacter(const fs::path& data, const std::string& name) {
  return Guarded("Не удалось удалить «" + velloran::ShownName(name) + "»", [&] { return MoveToDeleted(data, name); });
}

std::vector<DeletedCharacter> ListDeleted(const fs::path& data) {
  const fs::path deleted = data / std::string(velloran::DeletedFolderName);
  std::vector<std::string> folders;
  std::error_code ec;
  // The link itself is examined here, so a link to a folder is not listed, unlike in
  // ListCharacters.
  for (const auto& entry : fs::directory_iterator(deleted, ec))
    if (fs::is_directory(entry.symlink_status(ec))) folders.push_back(entry.path().filename().string());
  std::sort(folders.begin(), folders.end());
  std::vector<DeletedCharacter> list;
  for (const std::string& folder : folders)
    if (auto entry = DeletedIn(deleted, folder)) list.push_back(std::move(*entry));
  return list;
}

std::optional<std::string> RestoreProblem(const fs::path& data, const DeletedCharacter& deleted) {
  // TakenName supplies the name for the message, which may differ in letter case from the deleted
  // one.
  if (auto taken = TakenName(DataFolder(data).characters().full(), deleted.name))
    return "Персонаж «" + *taken + "» уже есть: пока он не удалён или не переименован, удалённый «" + deleted.name +
           "» вернуться не может.";
  if (velloran::CharacterNameProblem(deleted.name))
    return "Имя «" + velloran::ShownName(deleted.name) + "» игра не примет.";
  return std::nullopt;
}

std::string RestoreCharacter(const fs::path& data, const std::string& folder) {
  const fs::path deleted = data / std::string(velloran::DeletedFolderName);
  // The folder is examined again and not taken from an earlier ListDeleted, since it or the
  // Characters folder may have changed since then.
  const auto entry = DeletedIn(deleted, folder);
  if (!entry) throw Refusal("В папке удалённых нет персонажа «" + folder + "».");
  if (auto problem = RestoreProblem(data, *entry)) throw Refusal(*problem);
  const tk::FilePath root = DataFolder(data).characters();
  std::error_code ec;
  fs::create_directories(root.full(), ec);
  const fs::path from = deleted / folder;
  // The target uses the character's name, not the folder's: "Воин (2)" holding "Воин.hed" comes
  // back as "Воин", matching its files.
  const fs::path to = (root / entry->name).full();
  // Never over a folder that appeared meanwhile.
  Guarded("Не удалось вернуть персонажа «" + velloran::ShownName(entry->name) + "»", [&] {
    if (!velloran::RenameIfAbsent(from, to)) throw tk::Error(tk::systemReason(EEXIST));
  });
  return entry->name;
}

fs::path DeletedItemsPlace(const fs::path& data, const std::string& character) {
  const fs::path deleted = data / std::string(velloran::DeletedFolderName);
  fs::path place = deleted / character;
  // A folder that is missing or holds items alone ends the search, so later items of the same
  // character gather in one place. If "Воин" holds a deleted character and "Воин (2)" just items,
  // the result is "Воин (2)"; were that a character too, "Воин (3)" would be tried next.
  for (int n = 2; DeletedIn(deleted, place.filename().string()); ++n)
    place = deleted / (character + " (" + std::to_string(n) + ")");
  return place;
}

}  // namespace workshop
