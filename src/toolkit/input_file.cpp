// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/input_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "toolkit/folder.h"
#include "toolkit/system_calls.h"

namespace tk {
namespace {

std::string OpenMessage(const FilePath& path, int code) {
  // The platform's own words for what it reports; the refusal of a special file is the game's.
  if (code == 0) return "Не удалось открыть \"" + path.text() + "\": это не обычный файл.";
  return "Cannot open file \"" + path.text() + "\". " + std::strerror(code);
}

// The system's reason a file of this kind is not opened, or 0 for one that is
// no regular file; -1 for a regular file.
int Refusal(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return -1;
  return S_ISDIR(st.st_mode) ? EISDIR : 0;
}

constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

OpenError::OpenError(const FilePath& path, int code) : Error(OpenMessage(path, code)), code_(code) {}

InputFile::InputFile(const FilePath& path) : path_(path) {
  const std::filesystem::path full = path.full();
  // A first look keeps devices from being opened at all; the check that holds
  // is the one on the open file.
  struct stat st {};
  if (::stat(full.c_str(), &st) != 0) throw OpenError(path_, errno);
  if (const int refused = Refusal(st); refused >= 0) throw OpenError(path_, refused);
  fd_.reset(::open(full.c_str(), ReadFlags));
  if (!fd_) throw OpenError(path_, errno);
  checkOpened();
}

InputFile::InputFile(const Folder& folder, const std::filesystem::path& relative, FilePath shown)
    : path_(std::move(shown)) {
  const Place place(folder, relative);
  if (!place) throw OpenError(path_, errno);
  struct stat st {};
  if (::fstatat(place.at(), place.name(), &st, AT_SYMLINK_NOFOLLOW) != 0) throw OpenError(path_, errno);
  // A link is refused by the open itself, which follows none.
  if (const int refused = Refusal(st); refused >= 0 && !S_ISLNK(st.st_mode)) throw OpenError(path_, refused);
  fd_.reset(place.open(ReadFlags));
  if (!fd_) throw OpenError(path_, errno);
  checkOpened();
}

InputFile::InputFile(FileDescriptor fd, FilePath shown) : fd_(std::move(fd)), path_(std::move(shown)) {
  if (!fd_) throw OpenError(path_, errno);
  checkOpened();
}

InputFile InputFile::inMemory(std::string_view bytes, FilePath shown) {
  FileDescriptor fd(::memfd_create("velloran", MFD_CLOEXEC));
  if (fd && (!writeAll(fd.get(), bytes) || ::lseek(fd.get(), 0, SEEK_SET) != 0)) {
    const int error = errno;
    fd.reset();
    errno = error;
  }
  return InputFile(std::move(fd), std::move(shown));
}

void InputFile::checkOpened() {
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) throw OpenError(path_, errno);
  if (const int refused = Refusal(st); refused >= 0) throw OpenError(path_, refused);
  const int flags = ::fcntl(fd_.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw OpenError(path_, errno);
  size_ = static_cast<std::uint64_t>(st.st_size);
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_.get(), buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

std::ptrdiff_t InputFile::readAt(char* buffer, std::size_t size, std::uint64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd_.get(), buffer, size, static_cast<off_t>(offset));
    if (n >= 0 || errno != EINTR) return n;
  }
}

void InputFile::readFailed() const {
  throw Error("Cannot read file \"" + path_.text() + "\". " + std::strerror(errno));
}

std::vector<std::string> readFirstLines(InputFile& file, std::size_t count, std::size_t maxLength) {
  LineCollector lines(count, maxLength, file.path().text());
  char buffer[16 * 1024];
  while (!lines.done()) {
    const std::ptrdiff_t n = file.read(buffer, sizeof buffer);
    if (n < 0) file.readFailed();
    if (n == 0) break;
    lines.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  return lines.finish();
}

std::vector<std::string> readFirstLines(const FilePath& path, std::size_t count, std::size_t maxLength) {
  InputFile file(path);
  return readFirstLines(file, count, maxLength);
}

std::string readFileBytes(InputFile& file) {
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const std::ptrdiff_t n = file.read(buffer, sizeof buffer);
    if (n < 0) file.readFailed();
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::optional<std::string> readFileBytes(InputFile& file, std::size_t limit) {
  // Its size as it was opened says so before any byte is read; one that grows
  // meanwhile is stopped past the bound.
  if (file.size() > limit) return std::nullopt;
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const std::size_t left = limit - bytes.size();
    const std::ptrdiff_t n = file.read(buffer, left < sizeof buffer ? left + 1 : sizeof buffer);
    if (n < 0) file.readFailed();
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > limit) return std::nullopt;
  }
}

std::string readFileBytes(const FilePath& path) {
  InputFile file(path);
  return readFileBytes(file);
}

LineReader::LineReader(InputFile& file, std::size_t maxLength, std::uint64_t from, int number)
    : file_(file), maxLength_(maxLength), position_(from), number_(number), buffer_(64 * 1024) {}

bool LineReader::fill() {
  // What is left of the buffer moves to its front; the rest is read behind it.
  if (at_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + at_, filled_ - at_);
    filled_ -= at_;
    at_ = 0;
  }
  if (filled_ == buffer_.size()) return true;
  const std::ptrdiff_t n = file_.readAt(buffer_.data() + filled_, buffer_.size() - filled_, position_ + filled_);
  if (n < 0) file_.readFailed();
  filled_ += static_cast<std::size_t>(n);
  return n > 0;
}

bool LineReader::next(Line& line) {
  line = Line{};
  line.offset = position_;
  bool more = true;
  for (;;) {
    const char* begin = buffer_.data() + at_;
    const void* lf = std::memchr(begin, '\n', filled_ - at_);
    const std::size_t piece = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : filled_ - at_;
    // A CR may still come off the end, so one byte over the bound waits.
    if (!line.tooLong) {
      if (line.text.size() + piece > maxLength_ + 1) {
        line.tooLong = true;
        line.text.clear();
      } else {
        line.text.append(begin, piece);
      }
    }
    const std::size_t used = piece + (lf ? 1 : 0);
    at_ += used;
    position_ += used;
    if (lf) break;
    if (!more || !fill()) {
      more = false;
      if (filled_ == at_) {
        if (position_ == line.offset) return false;
        line.ended = false;
        break;
      }
    }
  }
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  if (line.text.size() > maxLength_) {
    line.tooLong = true;
    line.text.clear();
  }
  line.number = ++number_;
  line.end = position_;
  return true;
}

}  // namespace tk
