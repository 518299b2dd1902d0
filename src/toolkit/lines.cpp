// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/lines.h"

#include "toolkit/error.h"

namespace tk {

// Unifies line breaks and splits text into lines. textLines cuts a complete text into views, which
// are valid only as long as that text is. LineCollector takes bytes in chunks, carrying the
// unfinished line in line_ from one feed to the next until finish moves the result out; firstLines
// runs it over a single chunk. Both splitters end a line at LF and drop one CR from its end.
std::string normaliseLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // Skipping the LF makes a CR LF pair count as one break.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string_view> textLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // After "a\n" start equals the size, so no empty line follows.
    start = end + 1;
  }
  return lines;
}

LineCollector::LineCollector(std::size_t count, std::size_t maxLength, std::string source)
    : count_(count), maxLength_(maxLength), source_(std::move(source)) {}

bool LineCollector::feed(std::string_view bytes) {
  while (!bytes.empty() && !done()) {
    const std::size_t lf = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, lf);
    // A CR may still come off the end, so one byte over the bound waits.
    if (line_.size() + piece.size() > maxLength_ + 1) tooLong();
    line_.append(piece);
    if (lf == std::string_view::npos) break;
    endLine();
    bytes.remove_prefix(lf + 1);
  }
  return done();
}

std::vector<std::string> LineCollector::finish() {
  // An empty line_ means the text ended on a line break, so nothing is added.
  if (!done() && !line_.empty()) endLine();
  return std::move(lines_);
}

void LineCollector::endLine() {
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  // With a bound of 10, feed lets 11 bytes through: ten and a CR pass here, eleven others throw.
  if (line_.size() > maxLength_) tooLong();
  lines_.push_back(std::move(line_));
  line_.clear();
}

void LineCollector::tooLong() const {
  // The line in progress is not in lines_ yet, hence the + 1.
  throw Error("\"" + source_ + "\", строка " + std::to_string(lines_.size() + 1) + ": строка длиннее " +
              std::to_string(maxLength_) + " знаков.");
}

std::vector<std::string> firstLines(std::string_view bytes, std::size_t count, std::size_t maxLength,
                                    const std::string& source) {
  LineCollector lines(count, maxLength, source);
  lines.feed(bytes);
  return lines.finish();
}

}  // namespace tk
