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
std::string fromInt(std::int32_t value);

// Wrapping 32-bit operations: the game's numbers overflow like the original's,
// never into undefined behaviour.
inline std::int32_t add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// Truncates toward zero. Throws "Division by zero" for b == 0.
std::int32_t div(std::int32_t a, std::int32_t b);

}  // namespace tk
