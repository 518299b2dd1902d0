// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/character_record.h"

#include <cstdio>
#include <limits>

#include "toolkit/cp1251.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"
#include "toolkit/lines.h"
#include "toolkit/utf8.h"

namespace velloran {

// clang-format off
const std::array<RecordLine, RecordLineCount> RecordLines{{
    {1,  Field::None,            "",             PlainPart::None,   "stamp",                         "Отметка"},
    {2,  Field::None,            "name",         PlainPart::None,   "name",                          "Имя"},
    {3,  Field::Gold,            "gold",         PlainPart::Single, "gold",                          "Золото"},
    {4,  Field::Health,          "health",       PlainPart::First,  "health",                        "Е.Ж. сейчас"},
    {5,  Field::MaxHealth,       "",             PlainPart::Second, "maximum health",                "Е.Ж. наибольшие"},
    {6,  Field::Mana,            "mana",         PlainPart::First,  "mana",                          "Е.М. сейчас"},
    {7,  Field::MaxMana,         "",             PlainPart::Second, "maximum mana",                  "Е.М. наибольшие"},
    {8,  Field::Streight,        "strength",     PlainPart::First,  "strength",                      "Сила сейчас"},
    {9,  Field::MaxStreight,     "",             PlainPart::Second, "maximum strength",              "Сила, показатель"},
    {10, Field::Dexterity,       "dexterity",    PlainPart::First,  "dexterity",                     "Ловкость сейчас"},
    {11, Field::MaxDexterity,    "",             PlainPart::Second, "maximum dexterity",             "Ловкость, показатель"},
    {12, Field::Intellegence,    "intelligence", PlainPart::First,  "intelligence",                  "Интеллект сейчас"},
    {13, Field::MaxIntellegence, "",             PlainPart::Second, "maximum intelligence",          "Интеллект, показатель"},
    {14, Field::Wisdom,          "wisdom",       PlainPart::First,  "wisdom",                        "Мудрость сейчас"},
    {15, Field::MaxWisdom,       "",             PlainPart::Second, "maximum wisdom",                "Мудрость, показатель"},
    {16, Field::Now,             "experience",   PlainPart::First,  "experience",                    "Опыт"},
    {17, Field::Next,            "",             PlainPart::Second, "experience for the next level", "Опыт до уровня"},
    {18, Field::None,            "potions",      PlainPart::First,  "healing reserve",               "Запас лечения"},
    {19, Field::None,            "",             PlainPart::Second, "mana reserve",                  "Запас маны"},
}};
// clang-format on

const RecordLine& RecordLineAt(int number) { return RecordLines.at(static_cast<std::size_t>(number - 1)); }

namespace {

// Text positions are code points, while each byte of the code is compared as one code point. An
// empty code matches nowhere, so a table that leaves its minus empty never yields a sign.
bool CodeAt(const std::u32string& line, std::size_t at, std::string_view code) {
  if (code.empty() || at + code.size() > line.size()) return false;
  for (std::size_t k = 0; k < code.size(); ++k)
    if (line[at + k] != static_cast<unsigned char>(code[k])) return false;
  return true;
}

// The width is a minimum, not a limit: 7 at width 2 gives "07", but 123 at width 2 stays "123".
std::string Digits(int v, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, v);
  return buffer;
}

}  // namespace

// A character with no code here is dropped without an error, yet still uses up one of the counted
// positions, as does a minus anywhere but in front. A caller that must not lose anything has to
// check the text first, as EncodeCharacterValues does.
std::string EncodeDigits(std::string_view text, const DigitTable& table) {
  const std::u32string chars = tk::codePoints(text);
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

// The bound counts characters of the line, not digits. Ten positions hold ten digits when a code
// is one character long, but only five when it is two, which is the halved digit count
// RecordLineRange gives the reserves.
std::string DecodeDigits(std::string_view text, const DigitTable& table) {
  const std::u32string line = tk::codePoints(text);
  const std::size_t step = table.codeLength();
  std::string out;
  std::size_t p = 0;
  std::size_t end = RecordDecodedPositions;
  // The sign is new to the format; it sits in front of the ten positions.
  if (CodeAt(line, 0, table.minus)) {
    out += '-';
    p = step;
    // The bound moves along with the start, so a sign costs no digit: with one-character codes the
    // loop runs from 1 to 11 and still reads ten. The minus is taken to be as long as a digit's
    // code.
    end += step;
  }
  // A position that matches no digit adds nothing and is stepped over, so damage inside a line
  // shortens the number instead of stopping the decoding.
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

// A short file leaves the remaining lines empty and extra lines are ignored, so a record has its
// full count of lines whatever was read.
CharacterRecord CharacterLinesFromRaw(const std::vector<std::string>& raw) {
  CharacterRecord record;
  for (std::size_t i = 0; i < record.size() && i < raw.size(); ++i) record[i] = tk::cp1251ToUtf8(raw[i]);
  return record;
}

CharacterRecord CharacterLinesFromBytes(std::string_view bytes, const std::string& source) {
  // Only the record's lines are read: what follows them never matters.
  return CharacterLinesFromRaw(tk::firstLines(bytes, RecordLineCount, tk::MaxLineLength, source));
}

// This one opens the file by its path; the overload for an OpenCharacter reads through the folder
// already opened. Both convert the lines the same way.
CharacterRecord ReadCharacterFile(const tk::FilePath& file) {
  return CharacterLinesFromRaw(tk::readFirstLines(file, RecordLineCount));
}

// The first line is copied still encoded. Any other line before FirstValueLine stays empty, so a
// caller that needs the name takes it from the raw record. Each value line must have a table,
// since its pointer is used unchecked.
CharacterRecord DecodedCharacterLines(const CharacterRecord& lines) {
  CharacterRecord out;
  out[0] = lines[0];
  for (int line = FirstValueLine; line <= static_cast<int>(RecordLineCount); ++line)
    out[static_cast<std::size_t>(line - 1)] =
        DecodeDigits(lines[static_cast<std::size_t>(line - 1)], *CharacterLineTable(line));
  return out;
}

// The mark covers the decoded values only: a change of stamp or of name leaves it the same, and so
// do two raw spellings that decode alike.
std::uint32_t RecordValuesMark(const CharacterRecord& raw) {
  // FNV-1a: a collision of two records of one hero is one in four thousand million.
  std::uint32_t hash = 2166136261u;
  const CharacterRecord decoded = DecodedCharacterLines(raw);
  for (int line = FirstValueLine; line <= static_cast<int>(RecordLineCount); ++line) {
    // The line feed keeps neighbouring values apart: "1" then "23" would otherwise hash the same
    // as "12" then "3".
    for (char c : decoded[static_cast<std::size_t>(line - 1)] + "\n") {
      hash ^= static_cast<unsigned char>(c);
      hash *= 16777619u;
    }
  }
  return hash;
}

// Empty lines are written too, so each value keeps its line number when the file is read back.
std::string RecordBytes(const CharacterRecord& record) {
  std::string text;
  for (const std::string& line : record) text += line + "\r\n";
  return tk::utf8ToCp1251(text);
}

ValueRange RecordLineRange(int line) {
  if (line >= HealReserveLine) return {-99999, 99999, RecordDecodedPositions / 2};
  return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), RecordDecodedPositions};
}

ValueFault RecordValueFault(int line, std::string_view text) {
  const ValueRange range = RecordLineRange(line);
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.empty()) return ValueFault::NotInteger;
  for (char c : digits)
    if (c < '0' || c > '9') return ValueFault::NotInteger;
  // Leading zeros count as digits, so "000123" is too long for a reserve line. Checking the length
  // before the sum also keeps the 64-bit value from overflowing.
  if (digits.size() > range.digits) return ValueFault::TooManyDigits;
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  // The sign is applied before the range check, so "-2147483648" passes while "2147483648" is out
  // of range.
  if (negative) value = -value;
  if (value < range.min || value > range.max) return ValueFault::OutOfRange;
  return ValueFault::None;
}

// Collects a fault for each bad line in line order rather than stopping at the first. It asks only
// whether the text converts to an integer; the digit counts and ranges of RecordValueFault are
// applied when a record is encoded.
std::vector<ReadFault> RecordValueFaults(const CharacterRecord& decoded, const tk::FilePath& file, bool withReserves) {
  std::vector<ReadFault> faults;
  const int last = withReserves ? ManaReserveLine : LastSheetLine;
  for (int line = FirstValueLine; line <= last; ++line) {
    const std::string& text = decoded[static_cast<std::size_t>(line - 1)];
    std::int32_t ignored = 0;
    if (tk::tryToInt(text, ignored)) continue;
    const RecordLine& l = RecordLineAt(line);
    faults.push_back({file, line,
                      "\"" + file.text() + "\", строка " + std::to_string(line) + ": " + tk::notAnInteger(text),
                      "the " + std::string(l.english) + " decodes to \"" + text + "\", which is not an integer",
                      std::string(l.russian) + " читается как «" + text + "», а это не целое число"});
  }
  return faults;
}

void CheckCharacterValues(const CharacterRecord& decoded, const tk::FilePath& file, bool withReserves) {
  const std::vector<ReadFault> faults = RecordValueFaults(decoded, file, withReserves);
  if (!faults.empty()) throw tk::Error(faults.front().message);
}

CharacterValues DecodeCharacterValues(const CharacterRecord& raw) {
  CharacterValues values;
  values.lineOne = raw[0];
  values.name = raw[1];
  values.lines = DecodedCharacterLines(raw);
  // The stamp is kept in lineOne alone, so the copy that the decoding carried over is removed.
  values.lines[0].clear();
  return values;
}

namespace {

// The key a value line is known by in messages: "health" for both its numbers.
std::string KeyOf(int line) {
  const RecordLine& l = RecordLineAt(line);
  return std::string(l.part == PlainPart::Second ? RecordLineAt(line - 1).key : l.key);
}

void RequireValue(int line, const std::string& text) {
  const std::string key = KeyOf(line);
  switch (RecordValueFault(line, text)) {
    case ValueFault::None:
      return;
    case ValueFault::NotInteger:
      throw tk::Error(key + ": \"" + text + "\" is not an integer");
    case ValueFault::TooManyDigits:
      throw tk::Error(key + ": \"" + text + "\" has more than the " + std::to_string(RecordLineRange(line).digits) +
                      " digits its line keeps");
    // Only the 32-bit lines get here: a reserve of at most five digits cannot leave its range of
    // 99999 either way.
    case ValueFault::OutOfRange:
      throw tk::Error(key + ": \"" + text + "\" does not fit 32 bits");
  }
}

}  // namespace

std::string EncodeCharacterValues(const CharacterValues& values) {
  // A line feed in either text would push every value after it onto the wrong line.
  for (const auto* text : {&values.lineOne, &values.name})
    if (text->find('\n') != std::string::npos) throw tk::Error("a line of the character file cannot hold a line feed");
  CharacterRecord record;
  record[0] = values.lineOne;
  record[1] = values.name;
  for (int line = FirstValueLine; line <= static_cast<int>(RecordLineCount); ++line) {
    // Must come before the encoding, which would quietly turn "12a" into "12".
    RequireValue(line, values.value(line));
    record[static_cast<std::size_t>(line - 1)] = EncodeDigits(values.value(line), *CharacterLineTable(line));
  }
  return RecordBytes(record);
}

// The "?}" between date and time has no code, so EncodeDigits drops it and the two run together in
// the line.
std::string StampLine(const tk::DateTime& t) {
  const std::string stamp = Digits(t.day, 2) + "." + Digits(t.month, 2) + "." + Digits(t.year, 4) + "?}" +
                            Digits(t.hour, 2) + ":" + Digits(t.minute, 2) + ":" + Digits(t.second, 2);
  return EncodeDigits(stamp, StampDigits);
}

// Works byte by byte, so it relies on one-byte codes in StampDigits, and it has no limit on
// positions. Nothing marks where the date ends: year 2024 and hour 14 come out as "202414:".
std::string StampText(std::string_view line) {
  const DigitTable& t = StampDigits;
  std::string out;
  for (char c : line) {
    const std::string_view letter(&c, 1);
    for (std::size_t d = 0; d < 10; ++d)
      if (t.digits[d] == letter) out += static_cast<char>('0' + d);
    if (t.point == letter) out += '.';
    if (t.colon == letter) out += ':';
  }
  return out;
}

}  // namespace velloran
