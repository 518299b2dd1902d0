/*
 * Turns the raw lines of a character file into UTF-8 and its coded value lines into digits, and
 * encodes value texts the other way. ReadCharacterLines finds the file and fills
 * world.CharacterLines; DecodeCharacterLines then overwrites that same field with the decoded
 * record. The order matters: decode once after each read, because a second pass would look for
 * codes in digits already decoded. CheckCharacterValues expects the decoded record too.
 */
#include "files/character_file.h"

#include <cerrno>

#include "files/character_paths.h"
#include "files/code_points.h"
#include "sheet/world.h"
#include "toolkit/error.h"
#include "toolkit/integer.h"
#include "toolkit/text.h"

namespace velloran {
namespace {

constexpr std::size_t RecordLines = 19;

// Compares code points with the bytes of the code; the cast keeps a byte above 127 from turning
// negative. An empty code matches nowhere, so a table with no sign code yields no "-".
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
  // p counts dropped characters too, so they use up the 20 positions.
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
    // The limit moves along with the start, so a signed line still gets its full ten positions:
    // with one-letter codes, 1 to 10 instead of 0 to 9.
    end += step;
  }
  // Steps a whole code even when nothing matched, which keeps the pairs of a two-letter table
  // aligned.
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

CharacterRecord CharacterLinesFromRaw(const std::vector<std::string>& raw) {
  CharacterRecord record;
  for (std::size_t i = 0; i < record.size() && i < raw.size(); ++i) record[i] = tk::cp1251ToUtf8(raw[i]);
  return record;
}

CharacterRecord CharacterLinesFromBytes(std::string_view bytes, const std::string& source) {
  // Only the record's lines are read: what follows them never matters.
  return CharacterLinesFromRaw(tk::firstLines(bytes, RecordLines, tk::MaxLineLength, source));
}

CharacterRecord DecodedCharacterLines(const CharacterRecord& lines) {
  CharacterRecord out;
  out[0] = lines[0];
  for (int line = 3; line <= 19; ++line) out[line - 1] = DecodeDigits(lines[line - 1], *CharacterLineTable(line));
  return out;
}

void CheckCharacterValues(const CharacterRecord& decoded, const std::filesystem::path& file, bool withReserves) {
  const int last = withReserves ? 19 : 17;
  for (int line = 3; line <= last; ++line) {
    std::int32_t ignored = 0;
    if (!tk::tryToInt(decoded[line - 1], ignored))
      throw tk::Error("\"" + tk::displayPath(file) + "\", line " + std::to_string(line) + ": '" + decoded[line - 1] +
                      "' is not a valid integer value");
  }
}

void ReadCharacterLines(World& world, std::string_view name) {
  const std::filesystem::path file = CharacterFile(name, ".hed");
  std::vector<std::string> raw;
  try {
    raw = tk::readFirstLines(file, RecordLines);
  } catch (const tk::OpenError& e) {
    // The short message is for a missing file alone; other open errors keep their own reason.
    if (e.code() == ENOENT) throw tk::Error("File not found");
    throw;
  }
  world.CharacterLines = CharacterLinesFromRaw(raw);
}

void DecodeCharacterLines(World& world) { world.CharacterLines = DecodedCharacterLines(world.CharacterLines); }

}  // namespace velloran
