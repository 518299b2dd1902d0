#include "toolkit/line_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "toolkit/system_calls.h"

namespace tk {

LineAppender::LineAppender(FilePath path) : path_(std::move(path)) {
  fd_.reset(::open(path_.full().c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
  if (!fd_) {
    if (errno == ENOENT) return;  // made by append
    failWith("Cannot open file", path_, errno);
  }
  struct stat status {};
  const int code = ::fstat(fd_.get(), &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : EINVAL;
  if (code != 0) {
    fd_.reset();
    failWith("Cannot open file", path_, code);
  }
}

void LineAppender::append(std::string_view lines) {
  if (!fd_) {
    fd_.reset(::open(path_.full().c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd_) failWith("Cannot create file", path_, errno);
    made_ = true;
  }
  struct stat status {};
  if (::fstat(fd_.get(), &status) != 0) failWith("Cannot write file", path_, errno);
  const off_t size = status.st_size;
  // A line torn by a crash has no line break yet: the new lines start on a
  // line of their own, never glued to it.
  std::string_view fresh;
  if (size > 0) {
    char last = 0;
    if (::pread(fd_.get(), &last, 1, size - 1) != 1) failWith("Cannot read file", path_, errno);
    if (last == '\r')
      fresh = "\n";
    else if (last != '\n')
      fresh = "\r\n";
  }
  before_ = size;
  if (!writeAll(fd_.get(), std::string(fresh) + std::string(lines)) || ::fsync(fd_.get()) != 0) {
    const int code = errno;
    // Take back what this save added, so a retry appends it once.
    takeBack();
    failWith("Cannot write file", path_, code);
  }
}

void LineAppender::takeBack() {
  if (!fd_ || before_ < 0) return;
  if (made_ && before_ == 0)
    ::unlink(path_.full().c_str());
  else if (::ftruncate(fd_.get(), before_) == 0)
    ::fsync(fd_.get());
  before_ = -1;
}

}  // namespace tk
