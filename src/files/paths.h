#pragma once
// Where a character's files live below the data folder. Every builder checks
// the name first, resolves letter case, and refuses a path that would lead out
// of the characters' folder once its links are followed, so nothing outside it
// is ever read or written.
#include <filesystem>
#include <string_view>

#include "toolkit/file_path.h"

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

}  // namespace velloran
