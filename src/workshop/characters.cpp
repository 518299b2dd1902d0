#include "workshop/characters.h"

#include <algorithm>
#include <utility>

#include "files/character_paths.h"
#include "files/data_folder.h"
#include "files/equipment.h"
#include "files/hero_lock.h"
#include "files/saving.h"
#include "toolkit/error.h"
#include "toolkit/text.h"
#include "workshop/names.h"

namespace workshop {
namespace {

std::string ReadBytes(const fs::path& file) {
  return tk::readFileBytes(file, "Cannot open file \"" + tk::displayPath(file) + "\"");
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

// Copies of the regular files in the seven slot folders, by path below the
// character's folder. Links are left behind: they may lead anywhere.
std::vector<std::pair<fs::path, std::string>> EquipmentFiles(const fs::path& folder) {
  std::vector<std::pair<fs::path, std::string>> files;
  const fs::path equipment = tk::resolveCase(folder / "Equipement");
  for (const velloran::EquipmentSlot& slot : velloran::EquipmentSlots) {
    const fs::path slotFolder = tk::resolveCase(equipment / std::string(slot.folder));
    std::error_code ec;
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(slotFolder, ec))
      if (IsRegularFile(entry.path())) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    for (const fs::path& file : entries)
      files.push_back({fs::path("Equipement") / std::string(slot.folder) / file.filename(), ReadBytes(file)});
  }
  return files;
}

// Holds the hero's lock while a write runs, so that no game starts it midway.
velloran::HeroLock LockForWriting(const fs::path& data, const std::string& name) {
  if (auto refusal = WriteRefusal(data, name)) throw tk::Error(*refusal);
  return velloran::LockHero(name, velloran::CharactersFolderIn(data));
}

// Line 2 of character file bytes replaced, every other byte kept.
std::string WithNameLine(const std::string& bytes, const std::string& name) {
  const std::size_t first = bytes.find('\n');
  if (first == std::string::npos) return bytes;
  std::size_t second = bytes.find('\n', first + 1);
  if (second == std::string::npos) second = bytes.size();
  std::size_t end = second;
  if (end > first + 1 && bytes[end - 1] == '\r') --end;
  return bytes.substr(0, first + 1) + tk::utf8ToCp1251(name) + bytes.substr(end);
}

void RemoveLockFile(const fs::path& folder, const std::string& folderName) {
  std::error_code ec;
  fs::remove(folder / ("." + folderName + ".lock"), ec);
}

}  // namespace

std::optional<CharacterEntry> ReadCharacter(const fs::path& data, const std::string& name) {
  const fs::path root = velloran::CharactersFolderIn(data);
  CharacterEntry entry;
  entry.name = name;
  entry.folder = root / name;
  std::error_code ec;
  if (!fs::is_directory(entry.folder, ec)) return std::nullopt;
  entry.isTemplate = velloran::IsTemplateName(name);
  try {
    entry.portrait = velloran::CharacterFile(name, ".JPG", root);
    entry.inPlay = velloran::HeroInPlay(name, root);
    entry.values = ReadRecord(ReadBytes(velloran::CharacterFile(name, ".hed", root)));
  } catch (const std::exception& e) {
    entry.problem = e.what();
  }
  return entry;
}

std::vector<CharacterEntry> ListCharacters(const fs::path& data) {
  const fs::path root = velloran::CharactersFolderIn(data);
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root, ec))
    if (entry.is_directory(ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<CharacterEntry> entries;
  for (const std::string& name : names)
    if (auto entry = ReadCharacter(data, name)) entries.push_back(std::move(*entry));
  return entries;
}

std::string SummaryLine(const CharacterEntry& entry) {
  if (!entry.values) return "файл не читается: " + entry.problem;
  const RecordValues& v = *entry.values;
  return "Е.Ж. " + v.value(4) + "/" + v.value(5) + " · опыт " + v.value(16) + "/" + v.value(17) + " · золото " +
         v.value(3);
}

std::string FolderStamp(const fs::path& data, const std::string& name) {
  const fs::path root = velloran::CharactersFolderIn(data);
  try {
    std::string stamp = velloran::HeroInPlay(name, root) ? "in play" : "free";
    // The character file is small: its bytes, as a time may not tick between two saves.
    const fs::path record = velloran::CharacterFile(name, ".hed", root);
    stamp += " " + (IsRegularFile(record) ? ReadBytes(record) : std::string("-"));
    for (const char* ending : {".JPG", ".chr"}) {
      const fs::path file = velloran::CharacterFile(name, ending, root);
      std::error_code sizeError, timeError;
      const auto size = fs::file_size(file, sizeError);
      const auto time = fs::last_write_time(file, timeError).time_since_epoch().count();
      stamp += sizeError || timeError ? std::string(" -") : " " + std::to_string(size) + "@" + std::to_string(time);
    }
    return stamp;
  } catch (const std::exception& e) {
    return std::string("unreadable: ") + e.what();
  }
}

std::optional<std::string> WriteRefusal(const fs::path& data, const std::string& name) {
  if (velloran::HeroInPlay(name, velloran::CharactersFolderIn(data)))
    return "Герой «" + name + "» сейчас в игре. Пока игра с ним не закрыта, его файлы можно только смотреть.";
  return std::nullopt;
}

void MakeCharacter(const fs::path& data, const NewCharacter& request) {
  const fs::path root = velloran::CharactersFolderIn(data);
  if (auto problem = NewCharacterNameProblem(root, request.name)) throw tk::Error(*problem);
  const fs::path source = velloran::CharacterFolder(request.source, root);
  RecordValues values = ReadRecord(ReadBytes(velloran::CharacterFile(request.source, ".hed", root)));
  values.name = request.name;
  values.lineOne = "noise=0";
  const std::string record = RecordFileBytes(values);
  std::string portrait = request.portraitJpeg;
  if (portrait.empty()) portrait = ReadBytes(velloran::CharacterFile(request.source, ".JPG", root));
  std::vector<std::pair<fs::path, std::string>> equipment;
  if (request.copyEquipment) equipment = EquipmentFiles(source);

  // Everything is read; from here on a failure removes the folder it made.
  std::error_code ec;
  fs::create_directories(root, ec);
  const fs::path folder = root / request.name;
  if (!fs::create_directory(folder, ec)) {
    if (ec) throw tk::Error("Cannot create folder \"" + tk::displayPath(folder) + "\". " + ec.message());
    throw tk::Error("Имя «" + request.name + "» уже занято.");
  }
  try {
    tk::writeFileAtomically(folder / (request.name + ".hed"), record);
    tk::writeFileAtomically(folder / (request.name + ".JPG"), portrait);
    for (const auto& [path, bytes] : equipment) {
      fs::create_directories((folder / path).parent_path());
      tk::writeFileAtomically(folder / path, bytes);
    }
  } catch (...) {
    fs::remove_all(folder, ec);
    throw;
  }
}

void SaveCharacter(const fs::path& data, const std::string& name, const RecordValues& values,
                   const std::string& portraitJpeg, const RecordValues* opened) {
  const fs::path root = velloran::CharactersFolderIn(data);
  const std::string record = RecordFileBytes(values);
  const velloran::HeroLock lock = LockForWriting(data, name);
  const fs::path file = velloran::CharacterFile(name, ".hed", root);
  // Under the lock no game can save the hero between this look and the write.
  if (opened) {
    const RecordValues now = ReadRecord(ReadBytes(file));
    if (now.lineOne != opened->lineOne || now.name != opened->name || now.lines != opened->lines)
      throw tk::Error("Файл героя «" + name +
                      "» изменился, пока он был открыт здесь (игра сохранила героя после боя?). Изменения не "
                      "записаны, чтобы не стереть сохранённое; откройте героя заново.");
  }
  tk::writeFileAtomically(file, record);
  if (!portraitJpeg.empty()) tk::writeFileAtomically(velloran::CharacterFile(name, ".JPG", root), portraitJpeg);
}

void RenameCharacter(const fs::path& data, const std::string& name, const std::string& newName) {
  const fs::path root = velloran::CharactersFolderIn(data);
  const fs::path folder = velloran::CharacterFolder(name, root);
  const std::string folderName = folder.filename().string();
  if (newName == folderName) return;
  if (auto problem = NewCharacterNameProblem(root, newName, folderName)) throw tk::Error(*problem);
  const fs::path record = velloran::CharacterFile(name, ".hed", root);
  const std::string renamed = WithNameLine(ReadBytes(record), newName);

  velloran::HeroLock lock = LockForWriting(data, name);
  const fs::path target = root / newName;
  std::error_code ec;
  fs::rename(folder, target, ec);
  if (ec) throw tk::Error("Cannot rename folder \"" + tk::displayPath(folder) + "\". " + ec.message());
  // Inside the folder, each file named after the character follows it.
  std::vector<std::pair<fs::path, fs::path>> moved;
  try {
    for (const char* ending : {".hed", ".JPG", ".chr"}) {
      const fs::path from = tk::resolveCase(target / (folderName + ending));
      if (!fs::exists(fs::symlink_status(from, ec))) continue;
      const fs::path to = target / (newName + ending);
      fs::rename(from, to);
      moved.push_back({from, to});
    }
    tk::writeFileAtomically(target / (newName + ".hed"), renamed);
  } catch (const std::exception& e) {
    // Put everything back as it was.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->second, it->first, ec);
    fs::rename(target, folder, ec);
    throw tk::Error(std::string("Переименовать не удалось: ") + e.what());
  }
  lock.release();
  RemoveLockFile(target, folderName);
}

fs::path DeletedPlace(const fs::path& data, const std::string& name) {
  const fs::path deleted = data / ".deleted";
  fs::path place = deleted / name;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(place, ec)); ++n)
    place = deleted / (name + " (" + std::to_string(n) + ")");
  return place;
}

fs::path DeleteCharacter(const fs::path& data, const std::string& name) {
  const fs::path root = velloran::CharactersFolderIn(data);
  const fs::path folder = velloran::CharacterFolder(name, root);
  const std::string folderName = folder.filename().string();
  velloran::HeroLock lock = LockForWriting(data, name);
  const fs::path place = DeletedPlace(data, folderName);
  std::error_code ec;
  fs::create_directories(place.parent_path(), ec);
  fs::rename(folder, place, ec);
  if (ec) throw tk::Error("Cannot move folder \"" + tk::displayPath(folder) + "\". " + ec.message());
  lock.release();
  RemoveLockFile(place, folderName);
  return place;
}

}  // namespace workshop
