// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Character files from and to their plain form: `key=value` lines in the
// order of the record's lines (files/character_record.h).
#include <string>
#include <string_view>

#include "files/character_record.h"

namespace forge {

// Plain form in (UTF-8), character file bytes out (Windows-1251, CR LF).
// Throws tk::Error on a missing, unknown or misplaced key or a bad value.
std::string EncodeCharacter(std::string_view plain);
// The values of a plain form, checked as EncodeCharacter checks them.
velloran::CharacterValues ParseCharacter(std::string_view plain);
// Character file bytes in, plain form out: values exactly as the game decodes them.
std::string DecodeCharacter(std::string_view bytes);
// The plain form of the values.
std::string PlainCharacter(const velloran::CharacterValues& values);

}  // namespace forge
