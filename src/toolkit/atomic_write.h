// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file so that a failure, or a kill at any moment, never leaves it
// half-written, and never writes through a second name of a file.
#include <filesystem>
#include <string_view>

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
  // ".<file>.tmp", made new (O_EXCL) after removing whatever had that name. A
  // save killed midway leaves it; the next save of the file removes it.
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

// ".<file>.tmp": the one name a temporary of the file ever has.
std::filesystem::path temporaryNameFor(const std::filesystem::path& name);
FilePath temporaryFileFor(const FilePath& path);

// Gives the unnamed file `fd` the name `name` in the folder; false with errno
// set when the system cannot.
bool linkUnnamed(int fd, const Folder& folder, const std::filesystem::path& name);

}  // namespace tk
