// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Character names become folder and file names, so a few are refused.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velloran {

// The longest name, in bytes, whose files' names all fit a file name: its
// temporaries ".<name>.hed.tmp" and ".<name>.chr.tmp" are the longest.
inline constexpr std::size_t LongestCharacterName = 255 - 9;

// Why a name cannot be used: too long for its files' names; empty, "." or
// ".."; a "/" or "\"; a control character; a letter Windows-1251 cannot hold.
enum class NameFault { TooLong, NoName, Separator, Control, NotWindows1251 };
struct NameRefusal {
  NameFault fault;
  char32_t letter = 0;  // the first letter refused, for the last three
};
std::optional<NameRefusal> CharacterNameFault(std::string_view name);
// The message for a name that cannot be used, or nothing when it is fine.
std::optional<std::string> CharacterNameProblem(std::string_view name);
// Throws tk::Error with that message.
void CheckCharacterName(std::string_view name);
// The name as messages show it: control characters as "?", a long one cut.
std::string ShownName(std::string_view name);

// The bundled templates "Воин", "Лучник", "Маг" and "Монах", exactly: heroes
// start from them, and they keep no chronicle.
bool IsTemplateName(std::string_view name);

}  // namespace velloran
