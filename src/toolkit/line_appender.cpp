// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/line_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "toolkit/atomic_write.h"
#include "toolkit/input_file.h"
#include "toolkit/system_calls.h"

namespace tk {

namespace fs = std::filesystem;

// Adds bytes at the end of a file through a descriptor opened up front and reached by name inside
// an open folder. Both constructors end in open(), which leaves fd_ empty for a missing file, and
// append() then creates it. append() notes the old length in before_, the point takeBack() cuts
// back to. keepOnly() shortens the file in place, or moves fd_ to a fresh copy when the file has
// other hard links.
LineAppender::LineAppender(const Folder& folder, fs::path name)
    : folder_(folder.duplicate()), name_(std::move(name)), path_(folder / name_) {
  open();
}

LineAppender::LineAppender(const FilePath& path) : name_(path.filename()), path_(path) {
  try {
    folder_ = Folder::open(path.parent());
  } catch (const OpenError& e) {
    // An OpenError without a system error number carries 0, which would give no reason, so it is
    // reported as ENOTDIR.
    failWith("Cannot open file", path_, e.code() ? e.code() : ENOTDIR);
  }
  open();
}

void LineAppender::open() {
  // A FIFO or a device in the file's place is never opened at all.
  if (const auto st = folder_.status(name_); st && !S_ISREG(st->st_mode) && !S_ISLNK(st->st_mode))
    throw OpenError(path_, S_ISDIR(st->st_mode) ? EISDIR : 0);
  // O_NONBLOCK keeps this open from hanging if a FIFO took the name after the check above. O_RDWR
  // is needed because append() also reads the last byte.
  fd_.reset(openBelow(folder_, name_, O_RDWR | O_APPEND | O_NONBLOCK));
  if (!fd_) {
    if (errno == ENOENT) return;  // made by append
    throw OpenError(path_, errno);
  }
  struct stat status {};
  if (::fstat(fd_.get(), &status) != 0) failWith("Cannot open file", path_, errno);
  if (!S_ISREG(status.st_mode)) {
    fd_.reset();
    throw OpenError(path_, S_ISDIR(status.st_mode) ? EISDIR : 0);
  }
  // Non-blocking mode served only the open; the descriptor goes back to ordinary blocking writes.
  const int flags = ::fcntl(fd_.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) failWith("Cannot open file", path_, errno);
}

std::uint64_t LineAppender::size() const {
  struct stat status {};
  if (!fd_ || ::fstat(fd_.get(), &status) != 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

void LineAppender::keepOnly(std::uint64_t length) {
  if (!fd_) return;
  struct stat status {};
  if (::fstat(fd_.get(), &status) != 0) failWith("Cannot write file", path_, errno);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  // A length past the end keeps the whole file: 500 asked of a 300-byte file becomes 300, and a
  // file with a single name is then left untouched.
  if (length > size) length = size;
  if (status.st_nlink <= 1) {
    if (length == size) return;
    if (::ftruncate(fd_.get(), static_cast<off_t>(length)) != 0 || ::fsync(fd_.get()) != 0)
      failWith("Cannot write file", path_, errno);
    return;
  }
  // A copy of the bytes kept, renamed over this name: the other names keep the
  // file as it was.
  const FolderTurn turn(folder_);
  const fs::path temporary = freeTemporaryName(folder_, name_);
  // An unnamed file leaves nothing behind if the program dies during the copy. Where it cannot be
  // made, a named temporary is used, and `named` tells fail() to remove it.
  FileDescriptor copy(::openat(folder_.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, status.st_mode & 07777));
  bool named = false;
  if (!copy) {
    if (!folder_.remove(temporary)) failWith("Cannot create file", folder_ / temporary, errno);
    copy.reset(openBelow(folder_, temporary, O_RDWR | O_CREAT | O_EXCL, status.st_mode & 07777));
    if (!copy) failWith("Cannot create file", path_, errno);
    named = true;
  }
  auto fail = [&](int code) {
    if (named) folder_.remove(temporary);
    failWith("Cannot write file", path_, code);
  };
  off_t from = 0;
  while (static_cast<std::uint64_t>(from) < length) {
    // This call advances `from` itself and writes at the copy's own position, which writeAll moves
    // too, so either way of copying can carry on where the other stopped.
    const ssize_t n =
        ::copy_file_range(fd_.get(), &from, copy.get(), nullptr, length - static_cast<std::uint64_t>(from), 0);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    // Zero means the source ended before `length` bytes were copied, so the copy would be short.
    if (n == 0) fail(EIO);
    // Where the system cannot copy between these files, the bytes go through memory.
    char buffer[64 * 1024];
    // At most 64 KiB go per round: 150000 bytes copied this way take pieces of 65536, 65536 and
    // 18928.
    const ssize_t got = ::pread(
        fd_.get(), buffer, std::min<std::uint64_t>(sizeof buffer, length - static_cast<std::uint64_t>(from)), from);
    if (got <= 0) fail(got < 0 ? errno : EIO);
    if (!writeAll(copy.get(), std::string_view(buffer, static_cast<std::size_t>(got)))) fail(errno);
    from += got;
  }
  // Flushed before the rename, so the name does not come to stand for bytes that are not yet on
  // the disk.
  if (::fsync(copy.get()) != 0) fail(errno);
  if (!named) {
    if (!folder_.remove(temporary)) failWith("Cannot create file", folder_ / temporary, errno);
    if (!linkUnnamed(copy.get(), folder_, temporary)) failWith("Cannot create file", path_, errno);
    named = true;
  }
  if (!folder_.rename(temporary, name_)) fail(errno);
  folder_.sync();
  // O_APPEND is set only now because copy_file_range refuses a destination opened for appending.
  const int flags = ::fcntl(copy.get(), F_GETFL);
  if (flags < 0 || ::fcntl(copy.get(), F_SETFL, flags | O_APPEND) != 0) failWith("Cannot write file", path_, errno);
  fd_ = std::move(copy);
}

void LineAppender::append(std::string_view lines) {
  if (!fd_) {
    // O_EXCL makes this fail if someone else created the file since open() found none.
    fd_.reset(openBelow(folder_, name_, O_RDWR | O_APPEND | O_CREAT | O_EXCL, 0644));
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
  // Set before the write, so takeBack() also removes an added line break. With "ab" in the file,
  // before_ is 2 and appending "c" writes CR LF and "c"; taking back cuts to 2 again.
  before_ = size;
  if (!writeAll(fd_.get(), std::string(fresh) + std::string(lines)) || ::fsync(fd_.get()) != 0) {
    // Saved first, since the calls in takeBack() can overwrite errno.
    const int code = errno;
    // Take back what this save added, so a retry appends it once.
    takeBack();
    failWith("Cannot write file", path_, code);
  }
}

void LineAppender::takeBack() {
  if (!fd_ || before_ < 0) return;
  // made_ stays true after the first append, so before_ tells the two cases apart: after appends
  // of 10 and 5 bytes it is 10, and the file is cut, not removed.
  if (made_ && before_ == 0) {
    // Only while the name is still this file's.
    struct stat mine {};
    const auto named = folder_.status(name_);
    if (::fstat(fd_.get(), &mine) == 0 && named && named->st_ino == mine.st_ino && named->st_dev == mine.st_dev)
      folder_.remove(name_);
  } else if (::ftruncate(fd_.get(), before_) == 0) {
    ::fsync(fd_.get());
  }
  // A second call now does nothing until another append sets a length.
  before_ = -1;
}

}  // namespace tk
