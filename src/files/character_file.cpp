#include "files/character_file.h"

#include "files/character_paths.h"
#include "files/code_points.h"
#include "sheet/world.h"
#include "toolkit/text.h"

namespace velloran {
namespace {

bool CodeAt(const std::u32string& line, std::size_t at, std::string_view code) {
  if (code.empty() || at + code.size() > line.size()) return false;
  for (std::size_t k = 0; k < code.size(); ++k)
    if (line[at + k] != static_cast<unsigned char>(code[k])) return false;
  return true;
}

}  // namespace

std::string EncodeDigits(std::string_view text, const DigitTable& table) {
  const std::u32string chars = CodePoints(text);
  std::string out;
  for (std::size_t p = 0; p < chars.size() && p < RecordEncodedPositions; ++p) {
    const char32_t c = chars[p];
    if (c >= U'0' && c <= U'9')
      out += table.digits[c - U'0'];
    else if (c == U'-' && p == 0)
      out += table.minus;
    else if (c == U'.')
      out += table.point;
    else if (c == U':')
      out += table.colon;
  }
  return out;
}

std::string DecodeDigits(std::string_view text, const DigitTable& table) {
  const std::u32string line = CodePoints(text);
  const std::size_t step = table.codeLength();
  std::string out;
  std::size_t p = 0;
  std::size_t end = RecordDecodedPositions;
  // The sign is new to the format; it sits in front of the ten positions.
  if (CodeAt(line, 0, table.minus)) {
    out += '-';
    p = step;
    end += step;
  }
  for (; p < end && p < line.size(); p += step) {
    for (std::size_t d = 0; d < 10; ++d) {
      if (CodeAt(line, p, table.digits[d])) {
        out += static_cast<char>('0' + d);
        break;
      }
    }
  }
  return out;
}

CharacterRecord CharacterLinesFromBytes(std::string_view bytes) {
  // Only the record's lines are converted: what follows them is never read.
  std::size_t cut = 0;
  for (int n = 0; n < 19 && cut < bytes.size(); ++n) {
    const std::size_t lf = bytes.find('\n', cut);
    cut = lf == std::string_view::npos ? bytes.size() : lf + 1;
  }
  const std::vector<std::string> lines = tk::splitLines(bytes.substr(0, cut));
  CharacterRecord record;
  for (std::size_t i = 0; i < record.size() && i < lines.size(); ++i) record[i] = lines[i];
  return record;
}

CharacterRecord DecodedCharacterLines(const CharacterRecord& lines) {
  CharacterRecord out;
  out[0] = lines[0];
  for (int line = 3; line <= 19; ++line) out[line - 1] = DecodeDigits(lines[line - 1], *CharacterLineTable(line));
  return out;
}

void ReadCharacterLines(World& world, std::string_view name) {
  const std::string bytes = tk::readFileBytes(CharacterFile(name, ".hed"), "File not found");
  world.CharacterLines = CharacterLinesFromBytes(bytes);
}

void DecodeCharacterLines(World& world) { world.CharacterLines = DecodedCharacterLines(world.CharacterLines); }

}  // namespace velloran
