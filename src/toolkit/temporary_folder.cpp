// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/temporary_folder.h"

#include <stdlib.h>  // mkdtemp

#include <string>
#include <utility>

namespace tk {

namespace fs = std::filesystem;

// Owns a folder through path_, where empty means nothing to remove; mkdtemp writes the final name
// into the pattern in place, and moves empty the source so that one object removes the folder.
std::optional<TemporaryFolder> TemporaryFolder::make(const fs::path& parent, std::string_view prefix) {
  std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return std::nullopt;
  TemporaryFolder folder;
  folder.path_ = pattern;
  return folder;
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
  if (this != &other) {
    // The folder held so far is removed first, or its path would be lost.
    remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

TemporaryFolder::~TemporaryFolder() { remove(); }

void TemporaryFolder::remove() {
  if (path_.empty()) return;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
  path_.clear();
}

}  // namespace tk
