// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file so that a failure, or a kill at any moment, never leaves it
// half-written, and never writes through a second name of a file.
#include <filesystem>
#include <string_view>
#include <vector>

#include "toolkit/file_path.h"

namespace tk {

class Folder;

// The temporary a file is written through. Either way it is a fresh file, so
// nothing that held its name before (a FIFO, a link to a file elsewhere) is
// ever opened or written.
enum class Temporary {
  // A file without a name (O_TMPFILE), given the temporary's name only for the
  // instant before it is renamed over the file; a file system without such
  // files gets a named one.
  Unnamed,
  // ".<file>.tmp" (see temporaryNamesFor), made new (O_EXCL) after removing
  // the regular file a killed save left under that name.
  Named,
};

// Fills a fresh temporary in the folder, flushes it and renames it over
// `name`, keeping the permissions of the file it replaces. Two writers of a
// folder take turns (see FolderTurn). Throws tk::Error naming the file.
void writeFileAtomically(const Folder& folder, const std::filesystem::path& name, std::string_view bytes,
                         Temporary temporary = Temporary::Unnamed);
// The same in the folder of `path`, opened with its links followed: the path
// was checked, or is the caller's own.
void writeFileAtomically(const FilePath& path, std::string_view bytes);

// ".<file>.tmp": the name a temporary of the file has.
std::filesystem::path temporaryNameFor(const std::filesystem::path& name);
FilePath temporaryFileFor(const FilePath& path);
// Every name a temporary of the file may have, in the order a write tries
// them: ".<file>.tmp", then ".<file>.tm1" to ".<file>.tm9", all as long as the
// first, for when something the game never makes (a folder, a link, a FIFO)
// holds the name before. Only a regular file under one of them is the game's.
std::vector<std::filesystem::path> temporaryNamesFor(const std::filesystem::path& name);
// The name a write of `name` takes in the folder: the first of them that is
// free or holds a regular file (a killed write's, which goes first).
std::filesystem::path freeTemporaryName(const Folder& folder, const std::filesystem::path& name);
// Removes what killed writes of `name` left in the folder: the regular files
// under its temporaries' names, and nothing else. False with errno set when
// one cannot be removed.
bool removeLeftTemporaries(const Folder& folder, const std::filesystem::path& name);

// Gives the unnamed file `fd` the name `name` in the folder; false with errno
// set when the system cannot.
bool linkUnnamed(int fd, const Folder& folder, const std::filesystem::path& name);

}  // namespace tk
