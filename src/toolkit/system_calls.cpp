// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/system_calls.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "toolkit/error.h"

namespace tk {

bool writeAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      // The interrupted call wrote nothing, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take fewer bytes than asked, so the loop goes on from the first one not yet
    // written. Empty input makes no call and succeeds.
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

void failWith(const std::string& what, const FilePath& path, int code) {
  throw Error(what + " \"" + path.text() + "\". " + std::strerror(code));
}

}  // namespace tk
