// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "files/paths.h"
#include "toolkit/atomic_write.h"
#include "toolkit/case_fold.h"
#include "toolkit/error.h"
#include "toolkit/file_path.h"
#include "toolkit/input_file.h"
#include "toolkit/system_reason.h"
#include "toolkit/temporary_folder.h"

#ifndef VELLORAN_DATA_FROM_BIN
#define VELLORAN_DATA_FROM_BIN "../share/velloran"
#endif

namespace fs = std::filesystem;

namespace velloran {

namespace {

std::string Quoted(const fs::path& path) { return "«" + tk::displayPath(path) + "»"; }

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int code) {
  throw tk::Error(what + " " + Quoted(path) + ": " + tk::systemReason(code) + ".");
}

bool IsDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Folders and regular files only: links and special files of the source are
// not followed, so a copy holds nothing that points elsewhere.
void CopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directory(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::file_status status = entry.symlink_status();
    const fs::path target = to / entry.path().filename();
    if (fs::is_directory(status)) {
      CopyTree(entry.path(), target);
    } else if (fs::is_regular_file(status)) {
      fs::copy_file(entry.path(), target);
      // Installed files may be read-only; the player's copies are theirs to change.
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    }
  }
}

}  // namespace

bool RenameIfAbsent(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) Fail("Не удалось записать в папку", to.parent_path(), errno);
  // A file system without RENAME_NOREPLACE: rename(2) would replace an empty folder.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) Fail("Не удалось записать в папку", to.parent_path(), errno);
  return true;
}

namespace {

// Copies the folder `from` whole to `to`; nothing appears at `to` unless the
// copy is complete, and nothing that already stands there is replaced.
void CopyWhole(const fs::path& from, const fs::path& to) {
  // Beside `to`, and removed with what is left in it unless the copy inside
  // was moved into place.
  const std::optional<tk::TemporaryFolder> temporary = tk::TemporaryFolder::make(to.parent_path(), ".velloran-copy-");
  if (!temporary) Fail("Не удалось записать в папку", to.parent_path(), errno);
  const fs::path copy = temporary->path() / to.filename();
  try {
    CopyTree(from, copy);
  } catch (const fs::filesystem_error& e) {
    throw tk::Error("Не удалось скопировать персонажей игры из " + Quoted(from) + " в " + Quoted(to) + ": " +
                    tk::systemReason(e.code().value()) + ".");
  }
  RenameIfAbsent(copy, to);
}

// Names in the folder, letter case folded.
std::set<std::string> FoldedNames(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) Fail("Не удалось прочитать папку", folder, ec.value());
  for (; it != fs::directory_iterator(); it.increment(ec)) names.insert(tk::foldCase(it->path().filename().string()));
  if (ec) Fail("Не удалось прочитать папку", folder, ec.value());
  return names;
}

// The bundled characters: the folders of the bundled Characters, hidden ones left out.
std::vector<std::string> BundledNames(const fs::path& bundledCharacters) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(bundledCharacters, ec);
  if (ec) Fail("Не удалось прочитать персонажей игры в папке", bundledCharacters, ec.value());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(".") && fs::is_directory(it->symlink_status())) names.push_back(name);
  }
  if (ec) Fail("Не удалось прочитать персонажей игры в папке", bundledCharacters, ec.value());
  std::sort(names.begin(), names.end());
  return names;
}

// The names on the list; nothing when there is no list that reads. The list
// only keeps deleted characters away, so a damaged one is made anew.
std::optional<std::vector<std::string>> ReadGiven(const fs::path& folder) {
  try {
    std::vector<std::string> names;
    for (const std::string& line : tk::readFirstLines(folder / std::string(GivenCharactersFile), 100000))
      if (!line.empty()) names.push_back(line);
    return names;
  } catch (const tk::Error&) {
    return std::nullopt;
  }
}

void WriteGiven(const fs::path& folder, const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  // A list that cannot be written only lets a deleted character come back at
  // a later start; the game plays on.
  try {
    tk::writeFileAtomically(folder / std::string(GivenCharactersFile), text);
  } catch (const tk::Error&) {
  }
}

// After this, every bundled character is on the list: added now, or one the
// player has a character of that name already.
void AddMissingCharacters(const fs::path& folder, const fs::path& characters, const fs::path& bundledCharacters) {
  const std::set<std::string> present = FoldedNames(characters);
  const std::optional<std::vector<std::string>> list = ReadGiven(folder);
  std::vector<std::string> given = list.value_or(std::vector<std::string>{});
  std::set<std::string> folded;
  for (const std::string& name : given) folded.insert(tk::foldCase(name));
  if (!list) {
    // A folder from before the list: what it holds or keeps deleted was given.
    folded.insert(present.begin(), present.end());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder / std::string(DeletedFolderName), ec))
      folded.insert(tk::foldCase(DeletedCharacterName(entry.path().filename().string())));
  }
  bool changed = !list;
  for (const std::string& name : BundledNames(bundledCharacters)) {
    const std::string key = tk::foldCase(name);
    if (!list || !folded.contains(key)) given.push_back(name);
    if (folded.contains(key)) continue;
    changed = true;
    if (!present.contains(key)) CopyWhole(bundledCharacters / name, characters / name);
    folded.insert(key);
  }
  if (changed) WriteGiven(folder, given);
}

}  // namespace

fs::path PlayerDataFolder(std::string_view xdgDataHome, std::string_view home) {
  // Relative values of the XDG variables are to be ignored.
  if (!xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "velloran";
  if (home.empty())
    throw tk::Error("Папка данных игрока неизвестна: не заданы ни HOME, ни XDG_DATA_HOME (укажите папку: --data DIR).");
  return fs::path(home) / ".local" / "share" / "velloran";
}

fs::path PlayerDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string homeFolder = home ? home : "";
  if (homeFolder.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) homeFolder = entry->pw_dir;
  }
  return PlayerDataFolder(xdg ? xdg : "", homeFolder);
}

fs::path ProgramFile(const fs::path& fallback) {
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) program = fs::absolute(fallback, ec);
  return program;
}

fs::path BundledDataFolder(const fs::path& program) {
  fs::path installed = (program.parent_path() / VELLORAN_DATA_FROM_BIN).lexically_normal();
  if (IsDirectory(installed / "Characters")) return installed;
  for (fs::path folder = program.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    const fs::path link = folder / SourceDataLink;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(link, ec)) && IsDirectory(link / "Characters"))
      return fs::weakly_canonical(link, ec);
    if (folder == folder.root_path()) break;
  }
  return {};
}

void PrepareDataFolder(const fs::path& folder, const fs::path& bundled) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec && !IsDirectory(folder)) Fail("Не удалось создать папку данных", folder, ec.value());
  if (!IsDirectory(folder)) Fail("Не удалось создать папку данных", folder, ENOTDIR);
  if (::access(folder.c_str(), R_OK | X_OK) != 0) Fail("Не удалось прочитать папку данных", folder, errno);

  const fs::path characters = DataFolder(folder).characters().full();
  const bool hasCharacters = fs::exists(fs::symlink_status(characters, ec));
  const fs::path bundledCharacters = bundled.empty() ? fs::path() : DataFolder(bundled).characters().full();
  const bool hasBundled = !bundled.empty() && IsDirectory(bundledCharacters);
  if (!hasCharacters) {
    if (!hasBundled)
      throw tk::Error("В папке данных " + Quoted(folder) +
                      " нет папки Characters, а персонажи, с которыми поставляется игра, не найдены.");
    const std::vector<std::string> names = BundledNames(bundledCharacters);
    CopyWhole(bundledCharacters, folder / "Characters");
    WriteGiven(folder, names);
    return;
  }
  if (!IsDirectory(characters)) Fail("Не удалось прочитать папку", characters, ENOTDIR);
  if (::access(characters.c_str(), R_OK | X_OK) != 0) Fail("Не удалось прочитать папку", characters, errno);
  if (hasBundled) AddMissingCharacters(folder, characters, bundledCharacters);
}

fs::path DeletedCharacterPlace(const fs::path& data, std::string_view name) {
  const fs::path deleted = data / std::string(DeletedFolderName);
  fs::path place = deleted / std::string(name);
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(place, ec)); ++n)
    place = deleted / (std::string(name) + " (" + std::to_string(n) + ")");
  return place;
}

std::string DeletedCharacterName(std::string_view folderName) {
  std::string name(folderName);
  const std::size_t open = name.rfind(" (");
  if (open != std::string::npos && name.ends_with(")") && open + 3 < name.size() &&
      name.find_first_not_of("0123456789", open + 2) == name.size() - 1)
    name.erase(open);
  return name;
}

}  // namespace velloran
