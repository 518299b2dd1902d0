// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Letter case, for names that differ only in it: data made on case-insensitive
// systems keeps working.
#include <string>
#include <string_view>

namespace tk {

// Lowercases every letter Windows-1251 has in two cases (Latin, Russian and the
// other Cyrillic letters) of a UTF-8 text. Bytes that are no such letter stay.
std::string foldCase(std::string_view utf8);
char32_t foldCase(char32_t letter);

}  // namespace tk
