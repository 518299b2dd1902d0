// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "toolkit/folder.h"
#include "toolkit/input_file.h"
#include "toolkit/system_calls.h"
#include "toolkit/system_reason.h"

namespace tk {
namespace {

// Lock files are regular files; anything else in their place is refused
// before it is opened, and again on the open file.
bool Regular(const std::optional<struct stat>& st) { return !st || S_ISREG(st->st_mode) || S_ISLNK(st->st_mode); }

bool RegularOpen(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<Folder> FolderOf(const FilePath& path, int& code) {
  try {
    return Folder::open(path.parent());
  } catch (const OpenError& e) {
    code = e.code() ? e.code() : ENOTDIR;
    return std::nullopt;
  }
}

}  // namespace

FileLock FileLock::tryTake(const Folder& folder, const std::filesystem::path& name) {
  const FilePath path = folder / name;
  const auto st = folder.status(name);
  if (!Regular(st)) throw OpenError(path, S_ISDIR(st->st_mode) ? EISDIR : 0);
  FileDescriptor fd(openBelow(folder, name, O_RDWR | O_CREAT | O_NONBLOCK, 0644));
  // A lock file made earlier can still be locked in a folder that is now read-only.
  if (!fd && (errno == EACCES || errno == EROFS)) fd.reset(openBelow(folder, name, O_RDONLY | O_NONBLOCK));
  if (!fd) failWith("Cannot create file", path, errno);
  if (!RegularOpen(fd.get())) throw OpenError(path, 0);
  // heldElsewhere takes a shared lock for an instant; a few short retries keep
  // such a look from passing for a game in play.
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
      FileLock lock;
      lock.fd_ = std::move(fd);
      lock.path_ = path;
      return lock;
    }
    const int code = errno;
    if (code == EINTR) continue;
    if (code == EWOULDBLOCK && attempt < 4) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    if (code == EWOULDBLOCK) return FileLock();
    throw Error("Не удалось запереть файл \"" + path.text() + "\": " + systemReason(code) + ".");
  }
}

FileLock FileLock::tryTake(const FilePath& path) {
  int code = 0;
  const auto folder = FolderOf(path, code);
  if (!folder) failWith("Cannot create file", path, code);
  return tryTake(*folder, path.filename());
}

bool FileLock::heldElsewhere(const Folder& folder, const std::filesystem::path& name) {
  const auto st = folder.status(name);
  if (!st || !S_ISREG(st->st_mode)) return false;
  const FileDescriptor fd(openBelow(folder, name, O_RDONLY | O_NONBLOCK));
  if (!fd || !RegularOpen(fd.get())) return false;
  int result;
  while ((result = ::flock(fd.get(), LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
  }
  return result != 0 && errno == EWOULDBLOCK;
}

bool FileLock::heldElsewhere(const FilePath& path) {
  int code = 0;
  const auto folder = FolderOf(path, code);
  return folder && heldElsewhere(*folder, path.filename());
}

}  // namespace tk
