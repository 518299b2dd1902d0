/*
 * Decodes UTF-8 into code points, taking the length from the lead byte, and encodes them back. A
 * malformed byte comes back as U+FFFD, so the round trip does not restore it.
 */
#include "files/code_points.h"

#include "toolkit/application.h"

namespace velloran {

std::u32string CodePoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      length = 1;
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      cp = c & 0x07;
    }
    // Length 0 marks a byte that cannot begin a character; the bound keeps s[i + k] inside a text
    // cut off mid-character.
    bool valid = length > 0 && i + length <= s.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) valid = false;
      // For "Я", bytes D0 AF, 0x10 becomes 0x400, then 0x42F.
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!valid) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += cp;
    i += length;
  }
  return out;
}

std::string Utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) tk::appendUtf8(out, c);
  return out;
}

}  // namespace velloran
