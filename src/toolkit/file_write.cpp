// Writing files so that a failure, or a kill at any moment, loses nothing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "toolkit/error.h"
#include "toolkit/text.h"

namespace tk {
namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int code) {
  throw Error(std::string(what) + " \"" + displayPath(path) + "\". " + std::strerror(code));
}

// Writes every byte at the descriptor's position; false with errno set on failure.
bool writeAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

bool lockFile(int fd, int how) {
  while (::flock(fd, how) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Earlier versions named their temporary files .<file>.XXXXXX (mkstemp) and a
// killed save left them behind; they go with the next save of that file.
void removeOldTemporaries(const std::filesystem::path& folder, const std::string& file) {
  const std::string prefix = "." + file + ".";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool random = true;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
      random = random && std::isalnum(static_cast<unsigned char>(name[i]));
    if (random && entry.is_regular_file(ec) && !entry.is_symlink(ec)) std::filesystem::remove(entry.path(), ec);
  }
}

// Opens the file's one temporary and locks it, so that two writers of one file
// take turns. A writer that was waiting may find the file it opened already
// renamed into place; it then opens the new temporary.
int openTemporary(const std::filesystem::path& temporary, const std::filesystem::path& path) {
  for (;;) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) fail("Cannot create file", path, errno);
    if (!lockFile(fd, LOCK_EX)) {
      const int code = errno;
      ::close(fd);
      fail("Cannot create file", path, code);
    }
    struct stat opened {
    }, named{};
    if (::fstat(fd, &opened) == 0 && ::lstat(temporary.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino)
      return fd;
    ::close(fd);
  }
}

}  // namespace

std::filesystem::path temporaryFileFor(const std::filesystem::path& path) {
  return path.parent_path() / ("." + path.filename().string() + ".tmp");
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::filesystem::path temporary = temporaryFileFor(path);
  removeOldTemporaries(folder, path.filename().string());
  const int fd = openTemporary(temporary, path);
  // Whatever a killed save left in it is overwritten; on failure it goes.
  auto abandon = [&](int code) {
    ::unlink(temporary.c_str());
    ::close(fd);
    fail("Cannot write file", path, code);
  };
  if (::ftruncate(fd, 0) != 0 || !writeAll(fd, bytes)) abandon(errno);
  // Keep the permissions of the file being replaced.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    if (::access(path.c_str(), W_OK) != 0) abandon(errno);
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    ::fchmod(fd, 0644);
  }
  if (::fsync(fd) != 0) abandon(errno);
  // Renamed while still locked, so a waiting writer sees it is gone.
  if (::rename(temporary.c_str(), path.c_str()) != 0) abandon(errno);
  if (::close(fd) != 0) fail("Cannot write file", path, errno);
  // The new name lasts through a power cut too; a folder that cannot say so
  // still holds the whole file.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

LineAppender::LineAppender(std::filesystem::path path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) {
    if (errno == ENOENT) return;  // made by append
    fail("Cannot open file", path_, errno);
  }
  struct stat status {};
  const int code = ::fstat(fd_, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : EINVAL;
  if (code != 0) {
    ::close(fd_);
    fd_ = -1;
    fail("Cannot open file", path_, code);
  }
}

LineAppender::~LineAppender() {
  if (fd_ >= 0) ::close(fd_);
}

void LineAppender::append(std::string_view lines) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) fail("Cannot create file", path_, errno);
    made_ = true;
  }
  struct stat status {};
  if (::fstat(fd_, &status) != 0) fail("Cannot write file", path_, errno);
  const off_t size = status.st_size;
  // A line torn by a crash has no line break yet: the new lines start on a
  // line of their own, never glued to it.
  std::string_view fresh;
  if (size > 0) {
    char last = 0;
    if (::pread(fd_, &last, 1, size - 1) != 1) fail("Cannot read file", path_, errno);
    if (last == '\r')
      fresh = "\n";
    else if (last != '\n')
      fresh = "\r\n";
  }
  before_ = size;
  if (!writeAll(fd_, std::string(fresh) + std::string(lines)) || ::fsync(fd_) != 0) {
    const int code = errno;
    // Take back what this save added, so a retry appends it once.
    takeBack();
    fail("Cannot write file", path_, code);
  }
}

void LineAppender::takeBack() {
  if (fd_ < 0 || before_ < 0) return;
  if (made_ && before_ == 0)
    ::unlink(path_.c_str());
  else if (::ftruncate(fd_, before_) == 0)
    ::fsync(fd_);
  before_ = -1;
}

}  // namespace tk
