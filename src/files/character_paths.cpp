/*
 * Builds the paths of a character's files from a name and a root. Each path has its letter case
 * resolved and then passes through Inside, which throws if it leaves the root, and the name is
 * checked before that.
 */
#include "files/character_paths.h"

#include "files/character_name.h"
#include "toolkit/error.h"
#include "toolkit/text.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;

// Hands back the reference it was given, often to a temporary, so callers must copy the path
// within the same expression, as the returns by value here do.
const fs::path& Inside(std::string_view name, const fs::path& path, const fs::path& root) {
  if (!tk::isInside(path, tk::resolveCase(root)))
    throw tk::Error("The character \"" + ShownName(name) + "\" cannot be used: \"" + tk::displayPath(path) +
                    "\" leads outside the folder \"" + tk::displayPath(root) + "\"");
  return path;
}

}  // namespace

fs::path CharacterFolder(std::string_view name, const fs::path& root) {
  CheckCharacterName(name);
  return Inside(name, tk::resolveCase(root / std::string(name)), root);
}

fs::path CharacterFile(std::string_view name, std::string_view ending, const fs::path& root) {
  const fs::path folder = CharacterFolder(name, root);
  // The folder's own spelling: for "воин" typed, a new Воин/Воин.chr, never Воин/воин.chr.
  const std::string stem = folder.filename().string();
  // The file is tested again although its folder passed, since the file may itself be a link.
  return Inside(name, tk::resolveCase(folder / (stem + std::string(ending))), root);
}

fs::path EquipmentFolder(std::string_view name, std::string_view slotFolder, const fs::path& root) {
  return Inside(name, tk::resolveCase(CharacterFolder(name, root) / "Equipement" / std::string(slotFolder)), root);
}

fs::path InsideCharacter(std::string_view name, const fs::path& path, const fs::path& root) {
  CheckCharacterName(name);
  return Inside(name, tk::resolveCase(path), root);
}

void CheckCharacterPaths(std::string_view name, bool withChronicle, const fs::path& root) {
  // The paths are dropped; the calls are made for what they throw.
  CharacterFile(name, ".hed", root);
  CharacterFile(name, ".JPG", root);
  if (withChronicle) CharacterFile(name, ".chr", root);
}

}  // namespace velloran
