// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/case_fold.h"

namespace tk {

char32_t foldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;  // А..Я
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;  // Ѐ..Џ: Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў
  if (c == 0x0490) return 0x0491;                   // Ґ
  return c;
}

std::string foldCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const unsigned char d = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    // Every capital concerned is one or two bytes; anything else passes as it is.
    if (c < 0x80) {
      out += static_cast<char>(foldCase(static_cast<char32_t>(c)));
    } else if ((c == 0xD0 || c == 0xD2) && (d & 0xC0) == 0x80) {
      const char32_t letter = foldCase(static_cast<char32_t>(((c & 0x1Fu) << 6) | (d & 0x3Fu)));
      out += static_cast<char>(0xC0 | (letter >> 6));
      out += static_cast<char>(0x80 | (letter & 0x3F));
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace tk
