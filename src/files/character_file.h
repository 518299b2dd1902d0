#pragma once
// The character file: 19 lines, each value scrambled through its line's table.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/digit_tables.h"

namespace velloran {

struct World;
using CharacterRecord = std::array<std::string, 19>;  // line 1 at index 0

// The writer encodes the first 20 characters of a text; the reader takes the
// first 10 positions of a line back (after a sign code).
inline constexpr std::size_t RecordEncodedPositions = 20;
inline constexpr std::size_t RecordDecodedPositions = 10;

// The code string of a value text: keys among its first 20 characters are
// encoded, anything else is dropped; a leading "-" gets the table's sign code.
std::string EncodeDigits(std::string_view text, const DigitTable& table);

// The digits of one coded line: the first ten characters (one-letter tables) or
// the pairs at odd positions up to 10 (PotionPairs); other characters are
// skipped. A leading sign code reads as "-" and does not take a digit's place.
std::string DecodeDigits(std::string_view line, const DigitTable& table);

// The first 19 lines of Windows-1251 file bytes, in UTF-8; missing lines are
// empty. A line longer than the line bound throws, naming the source and line.
CharacterRecord CharacterLinesFromBytes(std::string_view bytes, const std::string& source = "character file");
// The same from raw lines as tk::readFirstLines gives them.
CharacterRecord CharacterLinesFromRaw(const std::vector<std::string>& raw);
// Lines 3..19 decoded, line 2 emptied, line 1 left as read.
CharacterRecord DecodedCharacterLines(const CharacterRecord& lines);

// Throws the integer conversion error naming the file and the line for the
// first value line that is no 32-bit integer: lines 3 to 17, and the reserves
// (18 and 19) when they are used, which only the hero's are.
void CheckCharacterValues(const CharacterRecord& decoded, const std::filesystem::path& file, bool withReserves);

// Reads the first 19 lines of Characters/<name>/<name>.hed, a regular file,
// into world.CharacterLines. A missing file throws "File not found"; any other
// failure `Cannot open file "<path>". <reason>`.
void ReadCharacterLines(World& world, std::string_view name);
void DecodeCharacterLines(World& world);

}  // namespace velloran
