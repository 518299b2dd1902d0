#include "toolkit/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace tk {
namespace {

std::string reasonOf(int code) { return code ? std::strerror(code) : "Not a regular file"; }

[[noreturn]] void readFailed(const FilePath& path) {
  throw Error("Cannot read file \"" + path.text() + "\". " + std::strerror(errno));
}

}  // namespace

OpenError::OpenError(const FilePath& path, int code)
    : Error("Cannot open file \"" + path.text() + "\". " + reasonOf(code)), code_(code) {}

std::string OpenError::reason() const { return reasonOf(code_); }

InputFile::InputFile(const FilePath& path) {
  const std::filesystem::path full = path.full();
  // A first look keeps devices from being opened at all; the check that holds
  // is the one on the open file below.
  struct stat st {};
  if (::stat(full.c_str(), &st) != 0) throw OpenError(path, errno);
  if (S_ISDIR(st.st_mode)) throw OpenError(path, EISDIR);
  if (!S_ISREG(st.st_mode)) throw OpenError(path, 0);
  fd_.reset(::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd_) throw OpenError(path, errno);
  if (::fstat(fd_.get(), &st) != 0) throw OpenError(path, errno);
  if (S_ISDIR(st.st_mode)) throw OpenError(path, EISDIR);
  if (!S_ISREG(st.st_mode)) throw OpenError(path, 0);
  const int flags = ::fcntl(fd_.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw OpenError(path, errno);
  size_ = static_cast<std::uint64_t>(st.st_size);
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_.get(), buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

std::vector<std::string> readFirstLines(const FilePath& path, std::size_t count, std::size_t maxLength) {
  InputFile file(path);
  LineCollector lines(count, maxLength, path.text());
  char buffer[16 * 1024];
  while (!lines.done()) {
    const std::ptrdiff_t n = file.read(buffer, sizeof buffer);
    if (n < 0) readFailed(path);
    if (n == 0) break;
    lines.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  return lines.finish();
}

std::string readFileBytes(const FilePath& path) {
  InputFile file(path);
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const std::ptrdiff_t n = file.read(buffer, sizeof buffer);
    if (n < 0) readFailed(path);
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace tk
