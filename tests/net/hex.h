// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes written as published test vectors write them: hex digits, with any
// spaces or colons between.
#include <stdexcept>
#include <string>
#include <string_view>

namespace velloran::testing {

// Turns hex text into raw bytes and back, with no state shared between the two functions;
// FromHex(ToHex(b)) gives b again, while the other way round loses separators and capitals.
inline std::string FromHex(std::string_view text) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  // -1 means no half byte is waiting. Separators leave it alone, so "4 1" still gives 0x41.
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == ':' || c == '\n') continue;
    const int d = digit(c);
    if (d < 0) throw std::invalid_argument("not a hex digit");
    if (high < 0) {
      high = d;
    } else {
      out += static_cast<char>(high * 16 + d);
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd number of hex digits");
  return out;
}

inline std::string ToHex(std::string_view bytes) {
  const char* digits = "0123456789abcdef";
  std::string out;
  for (char ch : bytes) {
    // Where char is signed, 0xFF would be negative and the shift would index before the digits.
    const auto c = static_cast<unsigned char>(ch);
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace velloran::testing
