// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the game's files: only regular files, never blocking, never more
// than the format uses.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/error.h"
#include "toolkit/file_descriptor.h"
#include "toolkit/file_path.h"
#include "toolkit/lines.h"

namespace tk {

class Folder;

// Why a file could not be opened: `Cannot open file "<path>". <reason>`, with
// the system's error number; a file that is no regular file (code 0) says so.
class OpenError : public Error {
 public:
  OpenError(const FilePath& path, int code);
  int code() const { return code_; }

 private:
  int code_;
};

// A regular file open for reading. Special files are refused on the open file
// itself, and the open cannot block, so a FIFO in a file's place never hangs.
class InputFile {
 public:
  // The file at the path, links followed. Throws OpenError.
  explicit InputFile(const FilePath& path);
  // The file `relative` below a folder opened before, no link followed on the
  // way; messages name it `shown`. Throws OpenError.
  InputFile(const Folder& folder, const std::filesystem::path& relative, FilePath shown);
  // A file in memory holding `bytes`, read like any other; messages name it
  // `shown`. What a preview reads in place of a file not saved yet.
  static InputFile inMemory(std::string_view bytes, FilePath shown);

  // Up to `size` bytes; 0 at the end, -1 with errno set on a read error.
  std::ptrdiff_t read(char* buffer, std::size_t size);
  // The same from `offset`, leaving the position alone.
  std::ptrdiff_t readAt(char* buffer, std::size_t size, std::uint64_t offset);
  std::uint64_t size() const { return size_; }
  int fd() const { return fd_.get(); }
  const FilePath& path() const { return path_; }
  // `Cannot read file "<path>". <reason of errno>`
  [[noreturn]] void readFailed() const;

 private:
  InputFile(FileDescriptor fd, FilePath shown);
  void checkOpened();

  FileDescriptor fd_;
  FilePath path_;
  std::uint64_t size_ = 0;
};

// The first `count` lines of a regular file, raw, read no further than those
// lines need. Throws OpenError when the file cannot be opened, and the
// LineCollector's error for a line above `maxLength`.
std::vector<std::string> readFirstLines(const FilePath& path, std::size_t count, std::size_t maxLength = MaxLineLength);
std::vector<std::string> readFirstLines(InputFile& file, std::size_t count, std::size_t maxLength = MaxLineLength);

// A whole regular file. Throws OpenError, or a read error.
std::string readFileBytes(const FilePath& path);
std::string readFileBytes(InputFile& file);
// The same for a file of at most `limit` bytes, reading no more than one byte
// past it: nothing for a larger one (its size says so before anything is
// read). Throws a read error.
std::optional<std::string> readFileBytes(InputFile& file, std::size_t limit);

// The lines of a file one at a time, as they are read: memory for one line at
// most, whatever the file's size.
class LineReader {
 public:
  struct Line {
    int number = 0;            // from 1
    std::uint64_t offset = 0;  // of its first byte in the file
    std::uint64_t end = 0;     // past its line break
    std::string text;          // raw, without the line break; empty when too long
    bool tooLong = false;      // longer than the bound: its text is dropped
    bool ended = true;         // false for a last line without a line break
  };
  // From byte `from`, whose line is numbered `number` + 1.
  explicit LineReader(InputFile& file, std::size_t maxLength = MaxLineLength, std::uint64_t from = 0, int number = 0);
  // The next line; false at the end. Throws the file's read error.
  bool next(Line& line);

 private:
  bool fill();

  InputFile& file_;
  std::size_t maxLength_;
  std::uint64_t position_;  // of buffer_[at_]
  int number_ = 0;
  std::vector<char> buffer_;
  std::size_t at_ = 0, filled_ = 0;
};

}  // namespace tk
