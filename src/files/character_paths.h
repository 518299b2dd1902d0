#pragma once
// Where a character's files live. Every builder checks the name first, resolves
// letter case, and refuses a path that would lead out of the characters' folder
// once its links are followed, so nothing outside it is ever read or written.
#include <filesystem>
#include <string>
#include <string_view>

namespace velloran {

inline const std::filesystem::path CharactersRoot{"Characters"};

// <root>/<name>, letter case resolved.
std::filesystem::path CharacterFolder(std::string_view name, const std::filesystem::path& root = CharactersRoot);
// <root>/<name>/<name><ending>, letter case resolved; a file not made yet is
// named after the folder as it is really spelled.
std::filesystem::path CharacterFile(std::string_view name, std::string_view ending,
                                    const std::filesystem::path& root = CharactersRoot);
// <root>/<name>/Equipement/<slotFolder>, letter case resolved.
std::filesystem::path EquipmentFolder(std::string_view name, std::string_view slotFolder,
                                      const std::filesystem::path& root = CharactersRoot);
// A path met inside a character's folder (an item file, its picture), letter
// case resolved and checked like the others.
std::filesystem::path InsideCharacter(std::string_view name, const std::filesystem::path& path,
                                      const std::filesystem::path& root = CharactersRoot);
// Checks the character's folder and files (the chronicle too for the hero)
// before anything of the character is read. Throws tk::Error naming the path.
void CheckCharacterPaths(std::string_view name, bool withChronicle, const std::filesystem::path& root = CharactersRoot);

}  // namespace velloran
