// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder opened once. Every open, lock, rename and removal below it is made
// relative to its descriptor, and no link is followed there, so a folder
// swapped into its place, or a link put where a file was, after it was opened
// changes nothing of what is read or written.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/file_descriptor.h"
#include "toolkit/file_path.h"

namespace tk {

class Folder {
 public:
  Folder() = default;

  // The folder at `path`, links followed: where it leads was checked before,
  // or it is the player's own. Throws OpenError naming it.
  static Folder open(const FilePath& path);
  // The folder `relative` below this one, opened part by part without
  // following a link; messages name it `shown`. Throws OpenError.
  Folder below(const std::filesystem::path& relative, FilePath shown) const;

  // The same folder on a descriptor of its own.
  Folder duplicate() const;

  explicit operator bool() const { return static_cast<bool>(fd_); }
  int fd() const { return fd_.get(); }
  // How messages name the folder, and a file in it.
  const FilePath& path() const { return path_; }
  FilePath operator/(const std::filesystem::path& name) const { return path_ / name; }

  // An entry's status, a link's own; nothing when it is missing (or cannot be
  // looked at).
  std::optional<struct stat> status(const std::filesystem::path& name) const;
  // The names of its entries, "." and ".." left out, in sorted order.
  std::vector<std::string> entries() const;
  // Removes a file; false with errno set when it cannot (a missing one is no failure).
  bool remove(const std::filesystem::path& name) const;
  // Renames within the folder, replacing what `to` names; false with errno set.
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) const;
  // The folder's entries last through a power cut; a folder that cannot say so is left as it is.
  void sync() const;

 private:
  FileDescriptor fd_;
  FilePath path_;
};

// Where `relative` lies below a folder: the folder that holds its last part,
// reached part by part without following a link, and that part's name.
class Place {
 public:
  Place(const Folder& folder, const std::filesystem::path& relative);
  // False with errno set when the way there is not a folder below.
  explicit operator bool() const { return at_ >= 0; }
  int at() const { return at_; }
  const char* name() const { return name_.c_str(); }
  // The last part opened with `flags` (O_NOFOLLOW and O_CLOEXEC are added); -1 with errno set.
  int open(int flags, mode_t mode = 0) const;

 private:
  FileDescriptor holder_;
  int at_ = -1;
  std::string name_;
};

// Place(folder, relative).open(flags, mode).
int openBelow(const Folder& folder, const std::filesystem::path& relative, int flags, mode_t mode = 0);

// Takes the folder's own lock (flock on the folder) while it lives, so that two
// writers of a file in it take turns; where the system has no such lock, the
// writers go on without it.
class FolderTurn {
 public:
  explicit FolderTurn(const Folder& folder);
  ~FolderTurn();
  FolderTurn(const FolderTurn&) = delete;
  FolderTurn& operator=(const FolderTurn&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace tk
