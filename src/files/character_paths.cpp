#include "files/character_paths.h"

#include "files/character_name.h"
#include "toolkit/text.h"

namespace velloran {

std::filesystem::path CharacterFolder(std::string_view name, const std::filesystem::path& root) {
  CheckCharacterName(name);
  return tk::resolveCase(root / std::string(name));
}

std::filesystem::path CharacterFile(std::string_view name, std::string_view ending, const std::filesystem::path& root) {
  CheckCharacterName(name);
  return tk::resolveCase(root / std::string(name) / (std::string(name) + std::string(ending)));
}

std::filesystem::path EquipmentFolder(std::string_view name, std::string_view slotFolder,
                                      const std::filesystem::path& root) {
  CheckCharacterName(name);
  return tk::resolveCase(root / std::string(name) / "Equipement" / std::string(slotFolder));
}

}  // namespace velloran
