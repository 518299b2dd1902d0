// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines of text: CR LF outside, and a lone LF accepted when reading.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// Lines of the game's files are never longer than this; a longer one is damage.
inline constexpr std::size_t MaxLineLength = 64 * 1024;

// Every CR, LF and CR LF becomes CR LF.
std::string normaliseLineBreaks(std::string_view text);

// The lines of a text; CR LF and a lone LF end a line, and a final line break
// starts no empty line.
std::vector<std::string_view> textLines(std::string_view text);

// Gathers the first lines of a text as its bytes come in, never holding more
// than one line's bound of an unfinished line. A line longer than the bound
// throws `"<source>", строка N: строка длиннее M знаков.`
class LineCollector {
 public:
  LineCollector(std::size_t count, std::size_t maxLength, std::string source);

  bool done() const { return lines_.size() >= count_; }
  // Takes the next bytes; true once every line wanted is complete.
  bool feed(std::string_view bytes);
  // The lines, raw (no conversion); an unfinished last line counts.
  std::vector<std::string> finish();

 private:
  void endLine();
  [[noreturn]] void tooLong() const;

  std::size_t count_;
  std::size_t maxLength_;
  std::string source_;
  std::vector<std::string> lines_;
  std::string line_;
};

// The first `count` lines of bytes, as a LineCollector gathers them.
std::vector<std::string> firstLines(std::string_view bytes, std::size_t count, std::size_t maxLength,
                                    const std::string& source);

}  // namespace tk
