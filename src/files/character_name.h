#pragma once
// Character names become folder and file names, so a few are refused.
#include <optional>
#include <string>
#include <string_view>

namespace velloran {

// The message for a name that cannot be used, or nothing when it is fine:
// empty, ".", "..", a "/" or "\", or a control character are refused.
std::optional<std::string> CharacterNameProblem(std::string_view name);
// Throws tk::Error with that message.
void CheckCharacterName(std::string_view name);

}  // namespace velloran
