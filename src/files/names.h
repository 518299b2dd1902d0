// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Character names become folder and file names, so a few are refused.
#include <optional>
#include <string>
#include <string_view>

namespace velloran {

// The message for a name that cannot be used, or nothing when it is fine:
// empty, ".", "..", a "/" or "\", a control character, a name Windows-1251
// cannot hold, and one whose files' names would not fit 255 bytes are refused.
std::optional<std::string> CharacterNameProblem(std::string_view name);
// Throws tk::Error with that message.
void CheckCharacterName(std::string_view name);
// The name as messages show it: control characters as "?", a long one cut.
std::string ShownName(std::string_view name);

// The bundled templates "Воин", "Лучник", "Маг" and "Монах", exactly: heroes
// start from them, and they keep no chronicle.
bool IsTemplateName(std::string_view name);

}  // namespace velloran
