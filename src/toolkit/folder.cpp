// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "toolkit/input_file.h"
#include "toolkit/system_calls.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// A folder that may be searched but not listed is still a folder to open below.
int openFolderAt(int at, const char* name, int extra) {
  int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra);
  // O_PATH needs no read permission on the folder. Such a descriptor serves openat, fstatat and
  // renameat, but flock and fsync fail on it with EBADF.
  if (fd < 0 && errno == EACCES) fd = ::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC | extra);
  return fd;
}

}  // namespace

Folder Folder::open(const FilePath& path) {
  // An empty path means the current folder, since openat would fail on an empty name with ENOENT.
  const fs::path full = path.full().empty() ? fs::path(".") : path.full();
  Folder folder;
  folder.fd_.reset(openFolderAt(AT_FDCWD, full.c_str(), 0));
  if (!folder.fd_) throw OpenError(path, errno);
  folder.path_ = path;
  return folder;
}

Place::Place(const Folder& folder, const fs::path& relative) {
  std::vector<fs::path> parts;
  // Empty and "." parts are dropped, so "a/./b/" leaves "a" and "b".
  for (const fs::path& part : relative)
    if (!part.empty() && part != ".") parts.push_back(part);
  for (const fs::path& part : parts) {
    // Below a folder opened once, nothing climbs out of it.
    if (part == ".." || part.has_root_directory()) {
      // Set by hand because no system call has failed here; at_ stays -1 and callers read the
      // reason from errno.
      errno = EACCES;
      return;
    }
  }
  if (parts.empty()) {
    errno = ENOENT;
    return;
  }
  int current = folder.fd();
  // Stops before the last part: for "a/b/c" it opens "a", then "b" relative to it, and leaves "c"
  // in name_.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    FileDescriptor next(openFolderAt(current, parts[i].c_str(), O_NOFOLLOW));
    if (!next) return;
    // Closes the previous step's folder, which is no longer needed once the next one is open. With
    // a single part holder_ stays empty and at_ borrows the folder's own descriptor, so the Folder
    // must outlive the Place.
    holder_ = std::move(next);
    current = holder_.get();
  }
  at_ = current;
  name_ = parts.back().string();
}

int Place::open(int flags, mode_t mode) const {
  if (at_ < 0) return -1;
  for (;;) {
    const int fd = ::openat(at_, name_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

int openBelow(const Folder& folder, const fs::path& relative, int flags, mode_t mode) {
  return Place(folder, relative).open(flags, mode);
}

Folder Folder::below(const fs::path& relative, FilePath shown) const {
  Folder folder;
  folder.fd_.reset(openBelow(*this, relative, O_RDONLY | O_DIRECTORY));
  if (!folder.fd_ && errno == EACCES) folder.fd_.reset(openBelow(*this, relative, O_PATH | O_DIRECTORY));
  if (!folder.fd_) throw OpenError(shown, errno);
  folder.path_ = std::move(shown);
  return folder;
}

Folder Folder::duplicate() const {
  Folder folder;
  // The duplicate shares one open file description with the original, so a flock taken through
  // either belongs to both.
  folder.fd_.reset(::fcntl(fd(), F_DUPFD_CLOEXEC, 0));
  if (!folder.fd_) throw OpenError(path_, errno);
  folder.path_ = path_;
  return folder;
}

std::optional<struct stat> Folder::status(const fs::path& name) const {
  struct stat st {};
  if (::fstatat(fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return st;
}

std::vector<std::string> Folder::entries() const {
  std::vector<std::string> names;
  // A listing of its own: the descriptor's position is not this folder's to move.
  const int fd = ::openat(this->fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be listed gives the same empty result as an empty one.
  if (fd < 0) return names;
  // From here the stream owns the descriptor and closedir closes it; only a failed fdopendir
  // leaves that to us.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

bool Folder::remove(const fs::path& name) const { return ::unlinkat(fd(), name.c_str(), 0) == 0 || errno == ENOENT; }

bool Folder::rename(const fs::path& from, const fs::path& to) const {
  return ::renameat(fd(), from.c_str(), fd(), to.c_str()) == 0;
}

void Folder::sync() const { ::fsync(fd()); }

FolderTurn::FolderTurn(const Folder& folder) {
  // On failure fd_ stays -1, so the destructor unlocks nothing. The descriptor is borrowed: the
  // Folder must outlive the turn.
  if (lockFile(folder.fd(), LOCK_EX)) fd_ = folder.fd();
}

FolderTurn::~FolderTurn() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

}  // namespace tk
