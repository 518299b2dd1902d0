#pragma once
// Where a character's files live. Every builder checks the name first, so no
// name can lead a path out of the character's own folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace velloran {

inline const std::filesystem::path CharactersRoot{"Characters"};

// <root>/<name>, letter case resolved.
std::filesystem::path CharacterFolder(std::string_view name, const std::filesystem::path& root = CharactersRoot);
// <root>/<name>/<name><ending>, letter case resolved.
std::filesystem::path CharacterFile(std::string_view name, std::string_view ending,
                                    const std::filesystem::path& root = CharactersRoot);
// <root>/<name>/Equipement/<slotFolder>, letter case resolved.
std::filesystem::path EquipmentFolder(std::string_view name, std::string_view slotFolder,
                                      const std::filesystem::path& root = CharactersRoot);

}  // namespace velloran
