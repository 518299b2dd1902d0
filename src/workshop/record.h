#pragma once
// A character file's values as the workshop edits them: the fields of the
// forge's plain form, each within what its line can hold.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace workshop {

struct RecordField {
  int line;                // 3..19 of the character file
  std::string_view label;  // Russian, as the sheet window names it
  std::string_view sheet;  // the sheet field it loads into; empty for the reserves
};
// In the order of the file's lines.
extern const std::array<RecordField, 17> RecordFields;

struct RecordValues {
  std::string lineOne = "noise=0";    // line 1 as the plain form gives it, kept as read
  std::string name;                   // line 2
  std::array<std::string, 19> lines;  // index line - 1; lines 3..19 hold the value texts

  std::string& value(int line) { return lines[static_cast<std::size_t>(line - 1)]; }
  const std::string& value(int line) const { return lines[static_cast<std::size_t>(line - 1)]; }
};

// The values of character file bytes, exactly as the game decodes them.
RecordValues ReadRecord(std::string_view bytes);
// Why a value text cannot stand on its line, in Russian, or nothing.
std::optional<std::string> FieldProblem(int line, std::string_view text);
// The first problem of any field, naming it.
std::optional<std::string> RecordProblem(const RecordValues& values);
// The file bytes; throws tk::Error when a value is refused.
std::string RecordFileBytes(const RecordValues& values);

}  // namespace workshop
