// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths as the game resolves them: letter case, symbolic links, and whether a
// path stays inside a folder.
#include <filesystem>
#include <optional>

#include "toolkit/file_path.h"

namespace tk {

// Component by component below its base: the entry as written when it exists,
// else the one entry of its folder whose name differs only in letter case.
// From the first component that has neither on, the rest is kept as written,
// so a file not yet made lands in its folder as the folder is really spelled.
FilePath resolveCase(const FilePath& path);

// The absolute path with every symbolic link followed as open() would follow
// it, a dangling last one included; from the first part that does not exist on,
// the rest is taken as written.
std::filesystem::path followLinks(const std::filesystem::path& path);
// Whether the path, its links followed, lies below the folder (links followed).
bool isInside(const FilePath& path, const FilePath& folder);
// Where below the folder's real place the path leads once its links are
// followed, as a path relative to that place; nothing when it leads elsewhere.
std::optional<std::filesystem::path> realPathBelow(const FilePath& path, const FilePath& folder);

}  // namespace tk
