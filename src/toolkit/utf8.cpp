// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/utf8.h"

namespace tk {
namespace {

// The length of the well-formed sequence at the start of `s` with its code
// point in `cp`, or 0 when it is malformed.
std::size_t sequenceLength(std::string_view s, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // The first byte is read unchecked, so `s` must not be empty; both callers loop only while bytes
  // remain.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    // `least` is the smallest code point that needs this length. It exposes overlong forms: C0 80
    // decodes to 0, below 0x80, and is refused at the end.
    length = 2, cp = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past a sequence cut off by the end of
  // the text.
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (byte(i) & 0x3Fu);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool isUtf8(std::string_view bytes) {
  char32_t cp = 0;
  while (!bytes.empty()) {
    const std::size_t n = sequenceLength(bytes, cp);
    if (n == 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

std::u32string codePoints(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  char32_t cp = 0;
  while (!utf8.empty()) {
    std::size_t n = sequenceLength(utf8, cp);
    if (n == 0) {
      // Only one byte is skipped, so decoding resumes at the next one. A cut-off E2 82 therefore
      // gives two replacement characters.
      cp = U'\uFFFD';
      n = 1;
    }
    out += cp;
    utf8.remove_prefix(n);
  }
  return out;
}

std::string toUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

void appendUtf8(std::string& s, char32_t ch) {
  if (ch < 0x80) {
    s += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // The upper bits go into the lead byte and the lower six into the next: 0x44F becomes D1 8F.
    s += static_cast<char>(0xC0 | (ch >> 6));
    s += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    s += static_cast<char>(0xE0 | (ch >> 12));
    s += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (ch >> 18));
    s += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

void popUtf8(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    // Continuation bytes go until the lead byte has gone too, so "aЯ" loses AF and D0 and leaves
    // "a".
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace tk
