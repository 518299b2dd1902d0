#pragma once
// Text at the file boundary: Windows-1251 with CR LF outside, UTF-8 inside.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/error.h"

namespace tk {

// Converts between UTF-8 and Windows-1251. Characters that have no
// Windows-1251 form throw tk::Error naming the text.
std::string utf8ToCp1251(std::string_view utf8);
std::string cp1251ToUtf8(std::string_view bytes);

// Every CR, LF and CR LF becomes CR LF.
std::string normaliseLineBreaks(std::string_view text);

// The lines of a text; CR LF and a lone LF end a line, and a final line break
// starts no empty line.
std::vector<std::string_view> textLines(std::string_view text);

// Splits Windows-1251 file bytes into UTF-8 lines; CR LF and a lone LF end a line.
std::vector<std::string> splitLines(std::string_view bytes);

// Why a file could not be opened: `Cannot open file "<path>". <reason>`, with
// the system's error number, or 0 for a file that is no regular file.
class OpenError : public Error {
 public:
  OpenError(const std::filesystem::path& path, int code);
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
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to `size` bytes; 0 at the end, -1 with errno set on a read error.
  std::ptrdiff_t read(char* buffer, std::size_t size);
  std::uint64_t size() const { return size_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Lines of the game's files are never longer than this; a longer one is damage.
inline constexpr std::size_t MaxLineLength = 64 * 1024;

// The first `count` lines of file bytes, raw (no conversion), with CR LF or a
// lone LF ended as textLines does; fewer when the text ends before. A line
// longer than `maxLength` throws `"<source>", line N: the line is longer than
// M characters`.
std::vector<std::string> firstLines(std::string_view bytes, std::size_t count, std::size_t maxLength,
                                    const std::string& source);
// The same from a regular file, read no further than those lines need.
// Throws OpenError when the file cannot be opened.
std::vector<std::string> readFirstLines(const std::filesystem::path& path, std::size_t count,
                                        std::size_t maxLength = MaxLineLength);

// Reads a whole regular file. Throws tk::Error(missingMessage) when it cannot be opened.
std::string readFileBytes(const std::filesystem::path& path, const std::string& missingMessage);
// The same, throwing OpenError (`Cannot open file "<path>". <reason>`) or a read error.
std::string readFileBytes(const std::filesystem::path& path);

// Writes bytes so that a failure never leaves a half-written file: the file's
// one temporary (temporaryFileFor) is filled, flushed and renamed over the
// target. A save killed midway leaves at most that temporary, which the next
// save of the file reuses; two writers of one file take turns.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// ".<file>.tmp" in the file's folder.
std::filesystem::path temporaryFileFor(const std::filesystem::path& path);

// Adds lines to the end of a file, never rewriting what it holds. Opened
// first, so a save learns that it cannot write before it writes anything
// else; a missing file is created by the first append.
class LineAppender {
 public:
  // Throws tk::Error when the file exists but cannot be opened for writing.
  explicit LineAppender(std::filesystem::path path);
  ~LineAppender();
  LineAppender(const LineAppender&) = delete;
  LineAppender& operator=(const LineAppender&) = delete;

  // Appends the bytes and flushes them to the disk. A file that does not end
  // with a line break gets CR LF first. On failure the file is cut back to its
  // length before, and tk::Error is thrown.
  void append(std::string_view lines);
  // Takes back the last append: the file is cut back to its length before, or
  // removed when that append made it. Does nothing when nothing was appended.
  void takeBack();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool made_ = false;
  off_t before_ = -1;
};

// Lowercases every letter Windows-1251 has in two cases (Latin, Russian and the
// other Cyrillic letters) of a UTF-8 text, for case-insensitive names. Bytes
// that are no such letter stay as they are.
std::string foldCase(std::string_view utf8);
char32_t foldCase(char32_t letter);

// Component by component: the entry as written when it exists, else the one
// entry of its folder whose name differs only in letter case. From the first
// component that has neither on, the rest is kept as written, so a file not
// yet made lands in its folder as the folder is really spelled.
std::filesystem::path resolveCase(const std::filesystem::path& path);

// The absolute path with every symbolic link followed as open() would follow
// it, a dangling last one included; from the first part that does not exist on,
// the rest is taken as written.
std::filesystem::path followLinks(const std::filesystem::path& path);
// Whether the path, its links followed, lies below the folder (links followed).
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder);

// The path as text for messages.
std::string displayPath(const std::filesystem::path& path);

}  // namespace tk
