// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder a program plays in: the player's own data folder, or one named on
// the command line, filled from the bundled characters the game was installed with.
#include <filesystem>
#include <string>
#include <string_view>

namespace velloran {

// $XDG_DATA_HOME/velloran, or ~/.local/share/velloran when XDG_DATA_HOME is
// unset, empty or relative. Throws tk::Error when no home folder is known.
std::filesystem::path PlayerDataFolder();
std::filesystem::path PlayerDataFolder(std::string_view xdgDataHome, std::string_view home);

// The running program's own file (from /proc/self/exe), or `fallback` made absolute.
std::filesystem::path ProgramFile(const std::filesystem::path& fallback);

// The installed data beside the program (<prefix>/share/velloran for
// <prefix>/bin/<program>), or, for a program of a build tree, the source
// tree's data/, which the build tree's SourceDataLink leads to; empty when
// neither holds a Characters folder.
std::filesystem::path BundledDataFolder(const std::filesystem::path& program);
// A build tree's link to the source tree's data/, in its top folder. The
// programs look for it above themselves rather than keeping the folders'
// paths, so the same sources give the same programs in any build folder.
inline constexpr std::string_view SourceDataLink = "velloran-source-data";

// The list, in the data folder, of the bundled characters it was given: one
// name a line. A character given once is not given again, so one the player
// deleted stays deleted.
inline constexpr std::string_view GivenCharactersFile = ".given-characters";
// Where deleted characters and items are kept, in the data folder.
inline constexpr std::string_view DeletedFolderName = ".deleted";
// The folder of the deleted folder a character called `name` is kept in:
// "<name>", or "<name> (2)" and on when that is taken.
std::filesystem::path DeletedCharacterPlace(const std::filesystem::path& data, std::string_view name);
// The name a folder of the deleted folder keeps: "Воин" for "Воин (2)" and for "Воин".
std::string DeletedCharacterName(std::string_view folderName);

// Moves `from` to `to` (a file or a folder) unless something named `to`
// exists, never over it, on file systems without RENAME_NOREPLACE too; false
// when `to` exists. Throws tk::Error with the system's reason otherwise.
bool RenameIfAbsent(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes `folder` ready to play in: creates it when missing; without a
// Characters folder copies the bundled one; otherwise adds each bundled
// character it was never given (GivenCharactersFile) and whose name the player
// has in no letter case. A folder without the list counts as given what it
// holds and what lies in its DeletedFolderName. Nothing already there is
// changed, and every copy is made in a temporary folder and renamed into place
// whole. An empty `bundled` adds nothing. Throws tk::Error with a message for
// the player, in Russian, when the folder cannot be created, read or filled.
void PrepareDataFolder(const std::filesystem::path& folder, const std::filesystem::path& bundled);

}  // namespace velloran
