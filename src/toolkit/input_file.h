#pragma once
// Reading the game's files: only regular files, never blocking, never more
// than the format uses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/error.h"
#include "toolkit/file_descriptor.h"
#include "toolkit/file_path.h"
#include "toolkit/lines.h"

namespace tk {

// Why a file could not be opened: `Cannot open file "<path>". <reason>`, with
// the system's error number, or 0 for a file that is no regular file.
class OpenError : public Error {
 public:
  OpenError(const FilePath& path, int code);
  int code() const { return code_; }
  // The reason alone, as the message ends.
  std::string reason() const;

 private:
  int code_;
};

// A regular file open for reading. Special files are refused on the open file
// itself, and the open cannot block, so a FIFO in a file's place never hangs.
class InputFile {
 public:
  // Throws OpenError.
  explicit InputFile(const FilePath& path);

  // Up to `size` bytes; 0 at the end, -1 with errno set on a read error.
  std::ptrdiff_t read(char* buffer, std::size_t size);
  std::uint64_t size() const { return size_; }

 private:
  FileDescriptor fd_;
  std::uint64_t size_ = 0;
};

// The first `count` lines of a regular file, raw, read no further than those
// lines need. Throws OpenError when the file cannot be opened, and the
// LineCollector's error for a line above `maxLength`.
std::vector<std::string> readFirstLines(const FilePath& path, std::size_t count, std::size_t maxLength = MaxLineLength);

// A whole regular file. Throws OpenError, or a read error.
std::string readFileBytes(const FilePath& path);

}  // namespace tk
