// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/integer.h"

#include <limits>

#include "toolkit/error.h"

namespace tk {

// Parses and prints decimal 32-bit integers and divides them, throwing Error on a zero divisor.
// tryToInt does the parsing and leaves `out` untouched on failure; toInt turns that failure into
// an Error.
bool tryToInt(std::string_view text, std::int32_t& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Empty text and a lone sign both end here.
  if (i == text.size()) return false;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // One past the maximum passes until the sign is applied, since 2147483648 fits only when
    // negated. Stopping here also keeps long digit strings from overflowing 64 bits.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

std::string notAnInteger(std::string_view text) { return "'" + std::string(text) + "' is not a valid integer value"; }

std::int32_t toInt(std::string_view text) {
  std::int32_t value = 0;
  if (!tryToInt(text, value)) throw Error(notAnInteger(text));
  return value;
}

std::string fromInt(std::int32_t value) { return std::to_string(value); }

std::int32_t div(std::int32_t a, std::int32_t b) {
  if (b == 0) throw Error("Division by zero");
  if (b == -1) return sub(0, a);  // INT_MIN / -1 would trap
  // Truncates toward zero: -7 / 2 gives -3.
  return a / b;
}

}  // namespace tk
