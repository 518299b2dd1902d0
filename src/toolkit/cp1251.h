// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's files are Windows-1251; the program's strings are UTF-8.
#include <string>
#include <string_view>

namespace tk {

// Characters that have no Windows-1251 form throw tk::Error naming the text.
std::string utf8ToCp1251(std::string_view utf8);
// The one byte Windows-1251 leaves undefined (0x98) reads as a question mark.
std::string cp1251ToUtf8(std::string_view bytes);

}  // namespace tk
