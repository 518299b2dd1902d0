#pragma once
// Text at the file boundary: Windows-1251 with CR LF outside, UTF-8 inside.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// Reads a whole file. Throws tk::Error(missingMessage) when it cannot be opened.
std::string readFileBytes(const std::filesystem::path& path, const std::string& missingMessage);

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

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// Lowercases ASCII and Cyrillic letters of a UTF-8 text (for case-insensitive names).
std::string foldCase(std::string_view utf8);

// The exact path when it exists; otherwise, component by component, the one entry
// whose name differs only in letter case; otherwise the path unchanged.
std::filesystem::path resolveCase(const std::filesystem::path& path);

// The path as text for messages.
std::string displayPath(const std::filesystem::path& path);

}  // namespace tk
