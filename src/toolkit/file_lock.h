#pragma once
// An advisory lock on a file (flock), held as long as the object lives. The
// system drops it when the process ends, however it ends.
#include "toolkit/file_descriptor.h"
#include "toolkit/file_path.h"

namespace tk {

class FileLock {
 public:
  FileLock() = default;

  // Creates the file when it is missing and locks it exclusively without
  // waiting. Returns an unheld lock when another open file holds it; throws
  // tk::Error when the file cannot be opened.
  static FileLock tryTake(const FilePath& path);
  // Whether another open file holds a lock on it now. A missing file is free.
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
