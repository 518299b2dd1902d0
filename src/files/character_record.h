// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character file: 19 lines. Line 1 is a stamp or a noise code, line 2 the
// name, lines 3 to 19 numbers scrambled through their line's digit table. This
// module owns the lines' table, their limits, and the bounded reader and writer
// that the game, the forge and the workshop all use.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/digit_tables.h"
#include "files/read_fault.h"
#include "names/fields.h"
#include "toolkit/date_time.h"
#include "toolkit/file_path.h"

namespace velloran {

inline constexpr std::size_t RecordLineCount = 19;
using CharacterRecord = std::array<std::string, RecordLineCount>;  // line 1 at index 0

// How the forge's plain form writes a value line: alone ("gold=10"), or as the
// first or second number of a pair ("health=100/120").
enum class PlainPart { None, Single, First, Second };

struct RecordLine {
  int number;            // 1..19
  tk::Name field;        // the sheet field it loads into; empty when it loads into none
  std::string_view key;  // the plain form's key, on a pair's first line
  PlainPart part;
  std::string_view english;  // as velloran-forge names it
  std::string_view russian;  // as the workshop names it
};
// In the file's order.
extern const std::array<RecordLine, RecordLineCount> RecordLines;
// Line 1..19.
const RecordLine& RecordLineAt(int number);
// The value lines a side loads into its sheet: 3 to 17; the hero also reads the
// reserves, 18 and 19.
inline constexpr int FirstValueLine = 3;
inline constexpr int LastSheetLine = 17;
inline constexpr int HealReserveLine = 18;
inline constexpr int ManaReserveLine = 19;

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

// The bounded reader: the first 19 lines of a regular file, in UTF-8; missing
// lines are empty. A line longer than the line bound throws, naming the file
// and line; a file that cannot be opened throws tk::OpenError.
CharacterRecord ReadCharacterFile(const tk::FilePath& file);
// The same from Windows-1251 bytes, or from raw lines as tk::readFirstLines gives them.
CharacterRecord CharacterLinesFromBytes(std::string_view bytes, const std::string& source = "character file");
CharacterRecord CharacterLinesFromRaw(const std::vector<std::string>& raw);
// Lines 3..19 decoded, line 2 emptied, line 1 left as read.
CharacterRecord DecodedCharacterLines(const CharacterRecord& lines);

// A short mark of a record's values, lines 3 to 19 as they decode: the same
// whichever save wrote them, so a battle's mark in the chronicle, carrying it,
// still knows its record after an early save wrote the values back with a
// noise code for line 1.
std::uint32_t RecordValuesMark(const CharacterRecord& raw);

// The writer: the record as file bytes, Windows-1251, each line ended by CR LF.
std::string RecordBytes(const CharacterRecord& record);

// The limits: what a value line can hold so that it reads back the same.
struct ValueRange {
  std::int64_t min;
  std::int64_t max;
  std::size_t digits;  // at most, leading zeros included
};
// Lines 3 to 17: an optional sign and ten digits within 32 bits; the reserves
// are digit pairs in the same ten positions, so five digits.
ValueRange RecordLineRange(int line);
enum class ValueFault { None, NotInteger, TooManyDigits, OutOfRange };
// Whether a text can stand on a value line (3..19) and read back the same: a
// decimal integer, "-" allowed, no "+".
ValueFault RecordValueFault(int line, std::string_view text);

// Every value line that is no 32-bit integer, in the file's order: lines 3 to
// 17, and the reserves (18 and 19) when they are used, which only the hero's
// are. Each says what the start's integer conversion says, naming the file
// and the line, and what the value line is.
std::vector<ReadFault> RecordValueFaults(const CharacterRecord& decoded, const tk::FilePath& file, bool withReserves);
// Throws the first of them.
void CheckCharacterValues(const CharacterRecord& decoded, const tk::FilePath& file, bool withReserves);

// A character file's values as text, for the forge and the workshop: line 1 as
// it stands, the name, and each value line decoded.
struct CharacterValues {
  std::string lineOne;
  std::string name;
  CharacterRecord lines;  // index line - 1; lines 3..19 hold the value texts

  std::string& value(int line) { return lines[static_cast<std::size_t>(line - 1)]; }
  const std::string& value(int line) const { return lines[static_cast<std::size_t>(line - 1)]; }
  bool operator==(const CharacterValues&) const = default;
};
CharacterValues DecodeCharacterValues(const CharacterRecord& raw);
// The file bytes. Throws tk::Error naming the line's key when a value is
// refused by its limits, or when the name or line 1 holds a line break.
std::string EncodeCharacterValues(const CharacterValues& values);

// Line 1 of a battle-end save: "DD.MM.YYYY?}HH:MM:SS" through StampDigits.
std::string StampLine(const tk::DateTime& when);
// The stamp's text back from its line, keeping only what the table encodes.
std::string StampText(std::string_view line);

}  // namespace velloran
