#pragma once
// Writing a file so that a failure, or a kill at any moment, never leaves it
// half-written.
#include <string_view>

#include "toolkit/file_path.h"

namespace tk {

// The file's one temporary (temporaryFileFor) is filled, flushed and renamed
// over the target. A save killed midway leaves at most that temporary, which
// the next save of the file reuses; two writers of one file take turns.
// Throws tk::Error naming the file.
void writeFileAtomically(const FilePath& path, std::string_view bytes);
// ".<file>.tmp" in the file's folder.
FilePath temporaryFileFor(const FilePath& path);

}  // namespace tk
