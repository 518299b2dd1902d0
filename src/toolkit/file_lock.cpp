#include "toolkit/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "toolkit/system_calls.h"

namespace tk {
namespace {

FileDescriptor openLockFile(const FilePath& path) {
  const std::filesystem::path full = path.full();
  FileDescriptor fd(::open(full.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
  // A lock file made earlier can still be locked in a folder that is now read-only.
  if (!fd && (errno == EACCES || errno == EROFS)) fd.reset(::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  return fd;
}

}  // namespace

FileLock FileLock::tryTake(const FilePath& path) {
  FileDescriptor fd = openLockFile(path);
  if (!fd) failWith("Cannot create file", path, errno);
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
    failWith("Cannot lock file", path, code);
  }
}

bool FileLock::heldElsewhere(const FilePath& path) {
  const FileDescriptor fd(::open(path.full().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd) return false;
  int result;
  while ((result = ::flock(fd.get(), LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
  }
  return result != 0 && errno == EWOULDBLOCK;
}

}  // namespace tk
