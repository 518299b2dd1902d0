// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a character's files live below the data folder. Every builder checks
// the name first, resolves letter case, and refuses a path that would lead out
// of the characters' folder once its links are followed, so nothing outside it
// is ever read or written.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/error.h"
#include "toolkit/file_path.h"
#include "toolkit/folder.h"
#include "toolkit/input_file.h"

namespace velloran {

// The folder a program plays in, handed down as a value. Its Characters/ holds
// every character; messages name the files below it as players know them,
// "Characters/<name>/<name>.hed", or below `shownAs` when one is given.
class DataFolder {
 public:
  explicit DataFolder(const std::filesystem::path& root, std::filesystem::path shownAs = {});
  const std::filesystem::path& root() const { return root_; }
  // The folder itself, and its Characters folder as spelled on disk
  // ("Characters" while it has none).
  tk::FilePath folder() const { return {root_, shownAs_}; }
  tk::FilePath characters() const;

 private:
  std::filesystem::path root_;
  std::filesystem::path shownAs_;
};

// The endings of a character's own files.
inline constexpr std::string_view RecordEnding = ".hed";
inline constexpr std::string_view PortraitEnding = ".JPG";
inline constexpr std::string_view ChronicleEnding = ".chr";
// Below a character's folder, the folder of its slot folders.
inline constexpr std::string_view EquipmentFolderName = "Equipement";

// The refusal of a path of a character's that leads out of the characters'
// folder once its links are followed; it names the character and the path.
class OutsideCharacters : public tk::Error {
 public:
  OutsideCharacters(const DataFolder& data, std::string_view name, tk::FilePath path);
  const tk::FilePath& path() const { return path_; }

 private:
  tk::FilePath path_;
};

// Characters/<name>, letter case resolved.
tk::FilePath CharacterFolder(const DataFolder& data, std::string_view name);
// Characters/<name>/<name><ending>, letter case resolved; a file not made yet
// is named after the folder as it is really spelled.
tk::FilePath CharacterFile(const DataFolder& data, std::string_view name, std::string_view ending);
// Characters/<name>/Equipement/<slotFolder>, letter case resolved.
tk::FilePath EquipmentFolder(const DataFolder& data, std::string_view name, std::string_view slotFolder);
// A path met inside a character's folder (an item file, its picture), letter
// case resolved and checked like the others.
tk::FilePath InsideCharacter(const DataFolder& data, std::string_view name, const tk::FilePath& path);
// Checks the character's folder and files (the chronicle too for the hero)
// before anything of the character is read. Throws tk::Error naming the path.
void CheckCharacterPaths(const DataFolder& data, std::string_view name, bool withChronicle);

// Characters/<folder>/.<folder>.lock, in the folder's own spelling, so every
// letter case of a name shares one lock.
tk::FilePath HeroLockFile(const DataFolder& data, std::string_view name);

// A character's folder opened once, after the check of its path: every file of
// the character is then opened, locked, written and renamed relative to it, so
// a folder swapped into its place, or a link put there, later changes nothing.
// A file linked elsewhere inside Characters/ (the check allows such links) is
// opened relative to the characters' folder, opened at the same time, along the
// way the check followed, with no link followed on the way.
class OpenCharacter {
 public:
  // Checks the name and the folder's path, then opens the folder. A character
  // without a folder is opened too: reading its files says "missing", and
  // writing them fails, creating nothing.
  static OpenCharacter Open(const DataFolder& data, std::string_view name);

  const std::string& name() const { return name_; }
  const DataFolder& data() const { return data_; }
  bool exists() const { return static_cast<bool>(folder_); }
  // Characters/<name>, as messages name it.
  const tk::FilePath& path() const { return path_; }
  // The folder itself; throws "Cannot create file <file>. No such file or
  // directory" for `file` when the character has no folder.
  const tk::Folder& folder(const tk::FilePath& file) const;
  // Characters/<name>/<name><ending>: named after the folder as it is spelled,
  // found in the opened folder in any letter case (see CharacterFile), never
  // looked up by path again.
  tk::FilePath file(std::string_view ending) const;
  // A file of the character for reading, its path checked first (the message
  // of a link out of Characters/), then opened as described above. Throws
  // tk::Error, tk::OpenError.
  tk::InputFile read(const tk::FilePath& path) const;
  // A folder of the character (a slot folder), the same way; nothing when it is missing.
  std::optional<tk::Folder> openFolder(const tk::FilePath& path) const;

 private:
  OpenCharacter(DataFolder data, std::string name) : data_(std::move(data)), name_(std::move(name)) {}
  // Where below Characters/ a checked path really lies.
  std::filesystem::path realPath(const tk::FilePath& path) const;

  DataFolder data_;
  std::string name_;
  tk::Folder characters_;
  tk::Folder folder_;
  tk::FilePath path_;           // the folder as messages name it
  std::filesystem::path real_;  // the folder's own real path below Characters/
};

}  // namespace velloran
