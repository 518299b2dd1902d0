// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "toolkit/file_descriptor.h"
#include "toolkit/folder.h"
#include "toolkit/input_file.h"
#include "toolkit/system_calls.h"

namespace tk {

namespace fs = std::filesystem;

fs::path temporaryNameFor(const fs::path& name) { return "." + name.filename().string() + ".tmp"; }

FilePath temporaryFileFor(const FilePath& path) { return path.withFilename(temporaryNameFor(path.filename())); }

std::vector<fs::path> temporaryNamesFor(const fs::path& name) {
  std::vector<fs::path> names{temporaryNameFor(name)};
  const std::string stem = "." + name.filename().string() + ".tm";
  for (char digit = '1'; digit <= '9'; ++digit) names.emplace_back(stem + digit);
  return names;
}

namespace {

bool IsRegularOrMissing(const Folder& folder, const fs::path& name) {
  const auto status = folder.status(name);
  return !status || S_ISREG(status->st_mode);
}

}  // namespace

fs::path freeTemporaryName(const Folder& folder, const fs::path& name) {
  const std::vector<fs::path> names = temporaryNamesFor(name);
  for (const fs::path& temporary : names)
    if (IsRegularOrMissing(folder, temporary)) return temporary;
  return names.front();  // every one held: the write fails on the first
}

bool removeLeftTemporaries(const Folder& folder, const fs::path& name) {
  const FolderTurn turn(folder);
  bool removed = true;
  for (const fs::path& temporary : temporaryNamesFor(name)) {
    const auto status = folder.status(temporary);
    if (status && S_ISREG(status->st_mode) && !folder.remove(temporary)) removed = false;
  }
  return removed;
}

bool linkUnnamed(int fd, const Folder& folder, const fs::path& name) {
  // Without the right to link by descriptor, the descriptor's /proc name serves.
  if (::linkat(fd, "", folder.fd(), name.c_str(), AT_EMPTY_PATH) == 0) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), folder.fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

namespace {

// One attempt through the given kind of temporary; false when an unnamed one
// cannot be had or named here, so that a named one is tried.
bool writeThrough(const Folder& folder, const fs::path& name, std::string_view bytes, Temporary kind, mode_t mode) {
  const FilePath shown = folder / name;
  const fs::path temporary = freeTemporaryName(folder, name);
  FileDescriptor fd;
  if (kind == Temporary::Unnamed) {
    fd.reset(::openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!fd) return false;
  } else {
    if (!folder.remove(temporary)) failWith("Cannot create file", folder / temporary, errno);
    fd.reset(openBelow(folder, temporary, O_WRONLY | O_CREAT | O_EXCL, 0600));
    if (!fd) failWith("Cannot create file", shown, errno);
  }
  bool named = kind == Temporary::Named;
  // On failure the temporary goes, and the file stays as it was.
  auto abandon = [&](int code) {
    if (named) folder.remove(temporary);
    failWith("Cannot write file", shown, code);
  };
  if (!writeAll(fd.get(), bytes)) abandon(errno);
  ::fchmod(fd.get(), mode);
  if (::fsync(fd.get()) != 0) abandon(errno);
  if (kind == Temporary::Unnamed) {
    // Named for the instant of the rename only; a name left by a killed save goes first.
    if (!folder.remove(temporary)) failWith("Cannot create file", folder / temporary, errno);
    if (!linkUnnamed(fd.get(), folder, temporary)) {
      if (errno == EEXIST || errno == EACCES || errno == EROFS || errno == ENOSPC || errno == EDQUOT || errno == EMLINK)
        failWith("Cannot create file", shown, errno);
      return false;
    }
    named = true;
  }
  if (!folder.rename(temporary, name)) abandon(errno);
  // The file is in place, its bytes flushed before the rename: a failing close
  // or folder flush can lose nothing now, and the write has succeeded.
  fd.close();
  // The new name lasts through a power cut too.
  folder.sync();
  return true;
}

}  // namespace

void writeFileAtomically(const Folder& folder, const fs::path& name, std::string_view bytes, Temporary temporary) {
  const FolderTurn turn(folder);
  // The permissions of the file being replaced are kept, and one the player may
  // not write is not replaced.
  mode_t mode = 0644;
  if (const auto old = folder.status(name); old && S_ISREG(old->st_mode)) {
    if (::faccessat(folder.fd(), name.c_str(), W_OK, 0) != 0) failWith("Cannot write file", folder / name, errno);
    mode = old->st_mode & 07777;
  }
  if (temporary == Temporary::Unnamed && writeThrough(folder, name, bytes, Temporary::Unnamed, mode)) return;
  writeThrough(folder, name, bytes, Temporary::Named, mode);
}

void writeFileAtomically(const FilePath& path, std::string_view bytes) {
  Folder folder;
  try {
    folder = Folder::open(path.parent());
  } catch (const OpenError& e) {
    failWith("Cannot create file", path, e.code() ? e.code() : ENOTDIR);
  }
  writeFileAtomically(folder, path.filename(), bytes);
}

}  // namespace tk
