#pragma once
// Character files from and to their plain form.
#include <string>
#include <string_view>

namespace forge {

// Plain form in (UTF-8), character file bytes out (Windows-1251, CR LF).
// Throws tk::Error on a missing, unknown or misplaced key or a bad value.
std::string EncodeCharacter(std::string_view plain);
// Character file bytes in, plain form out: values exactly as the game decodes them.
std::string DecodeCharacter(std::string_view bytes);

}  // namespace forge
