// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Integer captions and the game's 32-bit arithmetic.
#include <cstdint>
#include <string>
#include <string_view>

namespace tk {

// Parses a caption: an optional sign and decimal digits that fit 32 bits.
// Anything else throws "'<text>' is not a valid integer value".
std::int32_t toInt(std::string_view text);
// Same, but reports failure instead of throwing.
bool tryToInt(std::string_view text, std::int32_t& out);
// What toInt says of a text that is no such integer.
std::string notAnInteger(std::string_view text);
std::string fromInt(std::int32_t value);

// The game's 32-bit operations: a result beyond the 32-bit range stops at its
// bound (saturates) instead of wrapping, so a huge value can never turn into
// its opposite; every other result is the exact one.
inline std::int32_t saturated(std::int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}
inline std::int32_t add(std::int32_t a, std::int32_t b) { return saturated(std::int64_t{a} + b); }
inline std::int32_t sub(std::int32_t a, std::int32_t b) { return saturated(std::int64_t{a} - b); }
inline std::int32_t mul(std::int32_t a, std::int32_t b) { return saturated(std::int64_t{a} * b); }
// Truncates toward zero; INT32_MIN / -1 stops at INT32_MAX. Throws "Division
// by zero" for b == 0.
std::int32_t div(std::int32_t a, std::int32_t b);

}  // namespace tk
