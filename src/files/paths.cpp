#include "files/paths.h"

#include "files/names.h"
#include "toolkit/error.h"
#include "toolkit/paths.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;

const tk::FilePath& Inside(const DataFolder& data, std::string_view name, const tk::FilePath& path) {
  const tk::FilePath characters = data.characters();
  if (!tk::isInside(path, characters))
    throw tk::Error("The character \"" + ShownName(name) + "\" cannot be used: \"" + path.text() +
                    "\" leads outside the folder \"" + characters.text() + "\"");
  return path;
}

}  // namespace

DataFolder::DataFolder(const fs::path& root, fs::path shownAs)
    : root_(fs::absolute(root)), shownAs_(std::move(shownAs)) {}

tk::FilePath DataFolder::characters() const { return tk::resolveCase(folder() / "Characters"); }

tk::FilePath CharacterFolder(const DataFolder& data, std::string_view name) {
  CheckCharacterName(name);
  return Inside(data, name, tk::resolveCase(data.characters() / std::string(name)));
}

tk::FilePath CharacterFile(const DataFolder& data, std::string_view name, std::string_view ending) {
  const tk::FilePath folder = CharacterFolder(data, name);
  // The folder's own spelling: for "воин" typed, a new Воин/Воин.chr, never Воин/воин.chr.
  const std::string stem = folder.filename().string();
  return Inside(data, name, tk::resolveCase(folder / (stem + std::string(ending))));
}

tk::FilePath EquipmentFolder(const DataFolder& data, std::string_view name, std::string_view slotFolder) {
  return Inside(
      data, name,
      tk::resolveCase(CharacterFolder(data, name) / std::string(EquipmentFolderName) / std::string(slotFolder)));
}

tk::FilePath InsideCharacter(const DataFolder& data, std::string_view name, const tk::FilePath& path) {
  CheckCharacterName(name);
  return Inside(data, name, tk::resolveCase(path));
}

void CheckCharacterPaths(const DataFolder& data, std::string_view name, bool withChronicle) {
  CharacterFile(data, name, RecordEnding);
  CharacterFile(data, name, PortraitEnding);
  if (withChronicle) CharacterFile(data, name, ChronicleEnding);
}

tk::FilePath HeroLockFile(const DataFolder& data, std::string_view name) {
  const tk::FilePath folder = CharacterFolder(data, name);
  return folder / ("." + folder.filename().string() + ".lock");
}

}  // namespace velloran
