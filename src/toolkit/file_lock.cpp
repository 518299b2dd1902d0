#include "toolkit/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "toolkit/error.h"
#include "toolkit/text.h"

namespace tk {
namespace {

int openLockFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // A lock file made earlier can still be locked in a folder that is now read-only.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  return fd;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
  fd_ = -1;
}

FileLock FileLock::tryTake(const std::filesystem::path& path) {
  const int fd = openLockFile(path);
  if (fd < 0) throw Error("Cannot create file \"" + displayPath(path) + "\". " + std::strerror(errno));
  // heldElsewhere takes a shared lock for an instant; a few short retries keep
  // such a look from passing for a game in play.
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      FileLock lock;
      lock.fd_ = fd;
      lock.path_ = path;
      return lock;
    }
    const int code = errno;
    if (code == EINTR) continue;
    if (code != EWOULDBLOCK || attempt == 4) {
      ::close(fd);
      if (code == EWOULDBLOCK) return FileLock();
      throw Error("Cannot lock file \"" + displayPath(path) + "\". " + std::strerror(code));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool FileLock::heldElsewhere(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  int result;
  while ((result = ::flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
  }
  const bool held = result != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace tk
