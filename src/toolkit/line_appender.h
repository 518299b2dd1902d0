#pragma once
// Adding lines to the end of a file, never rewriting what it holds.
#include <sys/types.h>

#include <string_view>

#include "toolkit/file_descriptor.h"
#include "toolkit/file_path.h"

namespace tk {

// Opened first, so a save learns that it cannot write before it writes
// anything else; a missing file is created by the first append.
class LineAppender {
 public:
  // Throws tk::Error when the file exists but cannot be opened for writing.
  explicit LineAppender(FilePath path);

  // Appends the bytes and flushes them to the disk. A file that does not end
  // with a line break gets CR LF first. On failure the file is cut back to its
  // length before, and tk::Error is thrown.
  void append(std::string_view lines);
  // Takes back the last append: the file is cut back to its length before, or
  // removed when that append made it. Does nothing when nothing was appended.
  void takeBack();

 private:
  FilePath path_;
  FileDescriptor fd_;
  bool made_ = false;
  off_t before_ = -1;
};

}  // namespace tk
