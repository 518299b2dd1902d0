// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An advisory lock on a file (flock), held as long as the object lives. The
// system drops it when the process ends, however it ends.
#include <filesystem>

#include "toolkit/file_descriptor.h"
#include "toolkit/file_path.h"

namespace tk {

class Folder;

class FileLock {
 public:
  FileLock() = default;

  // Creates the file `name` in the folder when it is missing and locks it
  // exclusively without waiting. Returns an unheld lock when another open file
  // holds it; throws tk::Error when the file cannot be opened, or is no regular
  // file (a FIFO there is never opened, so nothing waits on it).
  static FileLock tryTake(const Folder& folder, const std::filesystem::path& name);
  // The same in the folder of `path`, opened with its links followed.
  static FileLock tryTake(const FilePath& path);
  // Whether another open file holds a lock on it now. A missing file, or one
  // that is no regular file, is free: nothing can hold it.
  static bool heldElsewhere(const Folder& folder, const std::filesystem::path& name);
  static bool heldElsewhere(const FilePath& path);

  bool held() const { return static_cast<bool>(fd_); }
  const FilePath& path() const { return path_; }
  // Closing the last descriptor drops the lock.
  void release() { fd_.reset(); }

 private:
  FileDescriptor fd_;
  FilePath path_;
};

}  // namespace tk
