// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8, the text inside the program: one decoder with Unicode's rules (no
// overlong forms, surrogates or values past U+10FFFF) for everything.
#include <string>
#include <string_view>

namespace tk {

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);
// The code points of a text; each byte of a malformed sequence becomes U+FFFD,
// so a damaged text still scans position by position.
std::u32string codePoints(std::string_view utf8);
std::string toUtf8(std::u32string_view text);
// Appends one encoded character.
void appendUtf8(std::string& text, char32_t ch);
// Removes the last character.
void popUtf8(std::string& text);

}  // namespace tk
