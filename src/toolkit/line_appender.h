// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Adding lines to the end of a file, never rewriting what it holds, and never
// writing through a second name of it.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "toolkit/file_descriptor.h"
#include "toolkit/file_path.h"
#include "toolkit/folder.h"

namespace tk {

// Opened first, so a save learns that it cannot write before it writes
// anything else; a missing file is created by the first append.
class LineAppender {
 public:
  // `name` in a folder opened before, no link followed. Throws tk::OpenError
  // when the file exists but cannot be opened for writing (a link: ELOOP), or
  // is no regular file.
  LineAppender(const Folder& folder, std::filesystem::path name);
  // The file at the path, in its folder opened with its links followed.
  explicit LineAppender(const FilePath& path);

  const FilePath& path() const { return path_; }
  // The open file; none until the first append makes a missing one.
  const FileDescriptor& fd() const { return fd_; }
  // The file's length now; 0 for one not made yet.
  std::uint64_t size() const;
  // Keeps the first `length` bytes only (the rest goes), and makes the file a
  // file of its own: one with another name too (a hard link, a backup made
  // with cp -al) is first copied to a fresh file under this name, so the other
  // names keep their bytes. Throws tk::Error.
  void keepOnly(std::uint64_t length);
  // Appends the bytes and flushes them to the disk. A file that does not end
  // with a line break gets CR LF first. On failure the file is cut back to its
  // length before, and tk::Error is thrown.
  void append(std::string_view lines);
  // Takes back the last append: the file is cut back to its length before, or
  // removed when that append made it. Does nothing when nothing was appended.
  void takeBack();

 private:
  void open();

  Folder folder_;
  std::filesystem::path name_;
  FilePath path_;
  FileDescriptor fd_;
  bool made_ = false;
  off_t before_ = -1;
};

}  // namespace tk
