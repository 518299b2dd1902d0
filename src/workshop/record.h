// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A character file's values as the workshop edits them: the record's typed
// values (files/character_record.h), each field within what its line holds,
// refused in Russian.
#include <optional>
#include <string>
#include <string_view>

#include "files/character_record.h"

namespace workshop {

using RecordValues = velloran::CharacterValues;

// The values of character file bytes, exactly as the game decodes them.
RecordValues ReadRecord(std::string_view bytes);
// Why a value text cannot stand on its line (3..19), in Russian, or nothing.
std::optional<std::string> FieldProblem(int line, std::string_view text);
// The first problem of any field, naming it.
std::optional<std::string> RecordProblem(const RecordValues& values);
// The text of the line that loads into a sheet field (Field::Gold: line 3).
const std::string& FieldValue(const RecordValues& values, tk::Name field);
// The file bytes; throws tk::Error with that problem when a value is refused.
std::string RecordFileBytes(const RecordValues& values);

}  // namespace workshop
