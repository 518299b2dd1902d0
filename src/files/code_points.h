#pragma once
// File lines are scanned by character position, and a Cyrillic letter is one
// character but two UTF-8 bytes, so positions are counted in code points.
#include <string>
#include <string_view>

namespace velloran {

// Malformed bytes become U+FFFD, one per byte, so a damaged text still scans.
std::u32string CodePoints(std::string_view utf8);
std::string Utf8(std::u32string_view text);

}  // namespace velloran
