// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <set>

#include "files/character_reading.h"
#include "files/character_record.h"
#include "files/digit_tables.h"
#include "files/paths.h"
#include "files_fixture.h"
#include "support/as_player.h"
#include "toolkit/error.h"

namespace velloran {
namespace {

using testing::FilesWorld;
using testing::FileText;
using testing::ScratchFolder;
using testing::WriteBytes;

// Only tables whose codes are single letters belong here. PotionPairs uses two letters per digit,
// and StampDigits has an empty sign code and repeats the ManaDigits letters, so either would fail
// the loop over this list.
const DigitTable* const OneLetterTables[] = {&GoldDigits,      &HealthDigits,       &ManaDigits,  &StreightDigits,
                                             &DexterityDigits, &IntellegenceDigits, &WisdomDigits};

// Builds the expected text straight from the table, without going through EncodeDigits, so the
// tests do not compare the encoder with itself. The input must hold only '0' to '9': a sign would
// give a negative index that the cast turns into a huge one. Callers put table.minus in front
// themselves.
std::string Codes(const DigitTable& table, std::string_view digits) {
  std::string out;
  for (char d : digits) out += table.digits[static_cast<std::size_t>(d - '0')];
  return out;
}

TEST(DigitTables, CodesAreDistinctLowercaseLettersOfTheirForm) {
  std::set<std::string> distinctTables;
  for (const DigitTable* table : OneLetterTables) {
    std::set<std::string_view> codes(table->digits.begin(), table->digits.end());
    // Ten digit codes and the sign make 11 only if none of them repeat. A shared code would leave
    // the decoder unable to tell which character was meant.
    codes.insert(table->minus);
    EXPECT_EQ(codes.size(), 11u) << "the sign code must differ from every digit code";
    for (std::string_view code : codes) {
      // Has to be fatal, because the next check reads code[0].
      ASSERT_EQ(code.size(), 1u);
      EXPECT_TRUE(code[0] >= 'a' && code[0] <= 'z');
    }
    std::string all;
    for (std::string_view code : table->digits) all += code;
    // The ten codes joined in digit order stand for the whole table. Single letters must recur
    // between tables, since seven times 11 codes cannot all differ within 26 letters, so only the
    // full sequences are compared.
    distinctTables.insert(all);
  }
  EXPECT_EQ(distinctTables.size(), 7u) << "the seven one-letter tables are seven different tables";

  std::set<std::string_view> pairs(PotionPairs.digits.begin(), PotionPairs.digits.end());
  pairs.insert(PotionPairs.minus);
  EXPECT_EQ(pairs.size(), 11u);
  for (std::string_view code : pairs) {
    ASSERT_EQ(code.size(), 2u);
    for (char c : code) EXPECT_TRUE(c >= 'a' && c <= 'z');
  }

  std::set<std::string_view> noise(NoiseCodes.begin(), NoiseCodes.end());
  EXPECT_EQ(noise.size(), 10u);
  for (std::string_view code : noise) EXPECT_EQ(code.size(), 2u);
}

TEST(DigitTables, StampSharesTheManaLettersAndAddsTwoOwnOnes) {
  // The stamp is checked against the mana letters, so changing a ManaDigits code also changes how
  // stamps are written. The ten digits plus the point and colon codes must give 12 distinct
  // entries.
  EXPECT_EQ(StampDigits.digits, ManaDigits.digits);
  std::set<std::string_view> codes(StampDigits.digits.begin(), StampDigits.digits.end());
  codes.insert(StampDigits.point);
  codes.insert(StampDigits.colon);
  EXPECT_EQ(codes.size(), 12u);
  EXPECT_TRUE(StampDigits.minus.empty());
}

TEST(DigitTables, EachRecordLineHasItsTable) {
  EXPECT_EQ(CharacterLineTable(1), nullptr);
  EXPECT_EQ(CharacterLineTable(2), nullptr);
  const std::pair<int, const DigitTable*> expected[] = {
      {3, &GoldDigits},       {4, &HealthDigits},        {5, &HealthDigits},    {6, &ManaDigits},
      {7, &ManaDigits},       {8, &StreightDigits},      {9, &DexterityDigits}, {10, &DexterityDigits},
      {11, &DexterityDigits}, {12, &IntellegenceDigits}, {13, &WisdomDigits},   {14, &WisdomDigits},
      {15, &WisdomDigits},    {16, &WisdomDigits},       {17, &WisdomDigits},   {18, &PotionPairs},
      {19, &PotionPairs}};
  // Compares addresses, so a line has to return the shared table itself and not an equal copy.
  for (auto [line, table] : expected) EXPECT_EQ(CharacterLineTable(line), table) << "line " << line;
}

TEST(EncodeDigits, WritesOneCodePerKeyAndDropsTheRest) {
  EXPECT_EQ(EncodeDigits("305", HealthDigits), Codes(HealthDigits, "305"));
  // Spelled out literally to pin the pair codes: 1 is "ri" and 2 is "fa". Records already written
  // depend on these staying the same.
  EXPECT_EQ(EncodeDigits("12", PotionPairs), "rifa");
  EXPECT_EQ(EncodeDigits("1 2x3+", GoldDigits), Codes(GoldDigits, "123"));
  EXPECT_EQ(EncodeDigits("", GoldDigits), "");
  EXPECT_EQ(EncodeDigits("007", WisdomDigits), Codes(WisdomDigits, "007"));
}

TEST(EncodeDigits, OnlyTheFirstTwentyCharactersCount) {
  // 23 characters, of which the three trailing nines lie past the limit and must leave no code.
  const std::string text =
      "1234567890"
      "1234567890"
      "999";
  EXPECT_EQ(EncodeDigits(text, GoldDigits), Codes(GoldDigits, "12345678901234567890"));
}

TEST(EncodeDigits, ASignCodeOnlyForALeadingMinus) {
  // The sign counts only in the first position. In "1-3" the minus is dropped like any other stray
  // character, and "--3" yields one sign code followed by the code for 3.
  EXPECT_EQ(EncodeDigits("-13", HealthDigits), std::string(HealthDigits.minus) + Codes(HealthDigits, "13"));
  EXPECT_EQ(EncodeDigits("-13", PotionPairs), std::string(PotionPairs.minus) + "rilu");
  EXPECT_EQ(EncodeDigits("1-3", HealthDigits), Codes(HealthDigits, "13"));
  EXPECT_EQ(EncodeDigits("--3", HealthDigits), std::string(HealthDigits.minus) + Codes(HealthDigits, "3"));
}

TEST(EncodeDigits, TheStampKeepsDigitsPointsAndColons) {
  // This text is exactly 20 characters long, so it just fits the encoder's limit. The "?}" between
  // date and time has no code and disappears, leaving 14 digits, two points as "z" and two colons
  // as "x".
  const std::string coded = EncodeDigits("07.03.2024?}18:05:09", StampDigits);
  std::string expected = Codes(ManaDigits, "07") + "z" + Codes(ManaDigits, "03") + "z" + Codes(ManaDigits, "2024") +
                         Codes(ManaDigits, "18") + "x" + Codes(ManaDigits, "05") + "x" + Codes(ManaDigits, "09");
  EXPECT_EQ(coded, expected);
}

struct DecodeCase {
  const char* what;
  const DigitTable* table;
  std::string line;
  // Expected result in plain digits, with a '-' in front when the line opens with the table's sign
  // code.
  std::string digits;
};
// Readable test names in the runner's output.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

class DecodeDigitsCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeDigitsCases, Decodes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeDigits(c.line, *c.table), c.digits) << c.what;
}

const std::string Health13 = Codes(HealthDigits, "13");
// The limit counts positions, not decoded digits: a skipped "a" before eleven nines uses one of
// the ten positions, so nine nines remain, and nine Cyrillic letters leave room for just the 1 of
// "12". A leading sign is free, which lets all ten digits of -2147483648 through. Potion lines are
// cut into pairs from the start and never realigned: "xrifalu" becomes xr, if, al and a lone u,
// which decode to nothing. At most five pairs are read, so the sixth pair in "okririririqc" is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Rules, DecodeDigitsCases,
    ::testing::Values(
        DecodeCase{"plain codes", &HealthDigits, Codes(HealthDigits, "120"), "120"},
        DecodeCase{"plain digits are not codes", &HealthDigits, "120", ""},
        DecodeCase{"upper-case letters are skipped", &GoldDigits, "QWE" + Codes(GoldDigits, "5"), "5"},
        DecodeCase{"leading zeros survive", &WisdomDigits, Codes(WisdomDigits, "007"), "007"},
        DecodeCase{"only ten positions", &WisdomDigits, Codes(WisdomDigits, "12345678901234"), "1234567890"},
        DecodeCase{"other letters skipped but counted", &HealthDigits, "a" + Codes(HealthDigits, "99999999999"),
                   "999999999"},
        DecodeCase{"empty line", &ManaDigits, "", ""},
        DecodeCase{"a leading sign", &HealthDigits, std::string(HealthDigits.minus) + Health13, "-13"},
        DecodeCase{"the sign takes no digit's place", &DexterityDigits,
                   std::string(DexterityDigits.minus) + Codes(DexterityDigits, "2147483648"), "-2147483648"},
        DecodeCase{"a sign code inside is no sign", &HealthDigits,
                   Codes(HealthDigits, "1") + std::string(HealthDigits.minus) + Codes(HealthDigits, "3"), "13"},
        DecodeCase{"potion pairs", &PotionPairs, "rifalu", "123"},
        DecodeCase{"five pairs at most", &PotionPairs, "okririririqc", "01111"},
        DecodeCase{"a stray letter shifts the pairs", &PotionPairs, "xrifalu", ""},
        DecodeCase{"a shifted pair may still be a code", &PotionPairs, "xsdp", "6"},
        DecodeCase{"an odd last letter is ignored", &PotionPairs, "rif", "1"},
        DecodeCase{"a potion sign", &PotionPairs, std::string(PotionPairs.minus) + "rifaluzemy", "-12345"},
        DecodeCase{"Cyrillic counts as one position", &GoldDigits, "жжжжжжжжж" + Codes(GoldDigits, "12"), "1"}));

TEST(CharacterLinesFromBytes, ReadsNineteenLinesWhateverTheLineEnds) {
  // Mixes CRLF and bare LF on purpose; neither may leave a '\r' in a value. Lines the bytes do not
  // supply come back as empty strings.
  CharacterRecord lines = CharacterLinesFromBytes("one\r\ntwo\nthree\r\n");
  EXPECT_EQ(lines[0], "one");
  EXPECT_EQ(lines[1], "two");
  EXPECT_EQ(lines[2], "three");
  for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;

  std::string many;
  for (int i = 1; i <= 25; ++i) many += "l" + std::to_string(i) + "\r\n";
  lines = CharacterLinesFromBytes(many);
  EXPECT_EQ(lines[18], "l19");

  // The bytes are Windows-1251 and the returned lines are UTF-8, so the name must come back equal
  // to the literal.
  lines = CharacterLinesFromBytes(tk::utf8ToCp1251("x\r\nГерой\r\n"));
  EXPECT_EQ(lines[1], "Герой");
}

TEST(CharacterLinesFromBytes, WhatFollowsTheRecordIsNeverConverted) {
  // A byte that is no Windows-1251 text after line 19 cannot fail the load.
  std::string bytes;
  for (int i = 1; i <= 19; ++i) bytes += "a\r\n";
  // 0x98 is the one byte value Windows-1251 leaves unassigned. Converting the whole input before
  // splitting off the 19 lines would make this throw.
  bytes += "\x98\x98\r\n";
  EXPECT_NO_THROW(CharacterLinesFromBytes(bytes));
}

TEST(DecodedCharacterLines, DecodesEveryLineWithItsTableAndEmptiesTheName) {
  CharacterRecord raw;
  raw[0] = "stamp";
  raw[1] = "Герой";
  for (int line = 3; line <= 19; ++line)
    raw[static_cast<std::size_t>(line - 1)] = EncodeDigits(std::to_string(line * 11), *CharacterLineTable(line));
  const CharacterRecord decoded = DecodedCharacterLines(raw);
  EXPECT_EQ(decoded[0], "stamp");
  EXPECT_EQ(decoded[1], "");
  for (std::size_t line = 3; line <= 19; ++line) EXPECT_EQ(decoded[line - 1], std::to_string(line * 11)) << line;
}

// The record as the start reads it, in its lines as the file holds them; the
// start's fault about the record (or the name) is thrown.
CharacterRecord StartRecord(const World& world, const std::string& name) {
  ReadFaults faults(ReadFaults::Mode::TakeAll);
  // A failed reading gives no result, and its first recorded fault is thrown instead. That relies
  // on at least one fault having been recorded whenever the reading is empty.
  const auto reading = ReadCharacter(world.data, name, ReadAs::Monster, world.app.pictureBudget, faults);
  if (!reading) throw ReadRefusal(faults.all().front());
  for (const ReadFault& fault : faults.all())
    if (fault.file == reading->folder.file(RecordEnding) && fault.line == 0) throw ReadRefusal(fault);
  // Still coded, with the name in place; callers run DecodedCharacterLines themselves.
  return reading->raw;
}

TEST(ReadingTheRecord, FindsTheFileByNameAndDecodesInPlace) {
  // Declared before the world in these tests, so it is destroyed after it.
  ScratchFolder scratch;
  FilesWorld w;
  std::vector<std::string> lines{"xv", "Воин", Codes(GoldDigits, "10"), Codes(HealthDigits, "120")};
  WriteBytes("Characters/Воин/Воин.hed", FileText(lines));
  w.world.CharacterLines = StartRecord(w.world, "Воин");
  EXPECT_EQ(w.world.CharacterLines[1], "Воин");
  // Decode a record only once. Plain digits are not health codes, so a second pass would turn
  // "120" into an empty string.
  w.world.CharacterLines = DecodedCharacterLines(w.world.CharacterLines);
  EXPECT_EQ(w.world.CharacterLines[0], "xv");
  EXPECT_EQ(w.world.CharacterLines[1], "");
  EXPECT_EQ(w.world.CharacterLines[2], "10");
  EXPECT_EQ(w.world.CharacterLines[3], "120");
  EXPECT_EQ(w.world.CharacterLines[18], "");
}

TEST(ReadingTheRecord, ToleratesLetterCaseOfTheFolderAndFile) {
  ScratchFolder scratch;
  FilesWorld w;
  // The folder and file differ in case from the requested name in Cyrillic letters too, so folding
  // only ASCII would not find them. The name stored inside, "b", plays no part in the lookup.
  WriteBytes("characters/воин/ВОИН.HED", FileText({"a", "b", Codes(GoldDigits, "7")}));
  w.world.CharacterLines = DecodedCharacterLines(StartRecord(w.world, "Воин"));
  EXPECT_EQ(w.world.CharacterLines[2], "7");
}

TEST(ReadingTheRecord, MissingFileOrRefusedNameLeavesTheBufferAlone) {
  ScratchFolder scratch;
  FilesWorld w;
  // A marker value: StartRecord throws before the assignment happens, so it must survive all three
  // failed reads.
  w.world.CharacterLines[4] = "kept";
  try {
    w.world.CharacterLines = StartRecord(w.world, "Никто");
    FAIL() << "no error";
  } catch (const tk::Error& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  WriteBytes("Characters/x.hed", "a\r\n");
  EXPECT_THROW(w.world.CharacterLines = StartRecord(w.world, ".."), tk::Error);
  EXPECT_THROW(w.world.CharacterLines = StartRecord(w.world, ""), tk::Error);
  EXPECT_EQ(w.world.CharacterLines[4], "kept");
}

TEST(CheckCharacterValues, AValueThatIsNoIntegerNamesTheFileAndTheLine) {
  CharacterRecord decoded;
  for (std::size_t line = 3; line <= 19; ++line) decoded[line - 1] = "1";
  // This test creates no such file; the path only has to appear in the message.
  const std::filesystem::path file = "Characters/Ян/Ян.hed";
  EXPECT_NO_THROW(CheckCharacterValues(decoded, file, true));
  const struct {
    int line;
    const char* value;
    bool withReserves;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {4, "9999999999", true, "\"Characters/Ян/Ян.hed\", строка 4: '9999999999' is not a valid integer value"},
      {3, "2147483648", true, "\"Characters/Ян/Ян.hed\", строка 3: '2147483648' is not a valid integer value"},
      {17, "", false, "\"Characters/Ян/Ян.hed\", строка 17: '' is not a valid integer value"},
      {5, "-2147483648", true, nullptr},
      {16, "007", true, nullptr},
      {19, "99999999999", true, "\"Characters/Ян/Ян.hed\", строка 19: '99999999999' is not a valid integer value"},
      // The Monster's reserves are never read, so they may hold anything.
      {18, "", false, nullptr},
  };
  for (const auto& c : cases) {
    // A fresh copy per case keeps every other line valid, so the message can only come from the
    // damaged line. The limits are those of a signed 32-bit integer: -2147483648 passes and
    // 2147483648, one past the maximum, does not.
    CharacterRecord damaged = decoded;
    damaged[static_cast<std::size_t>(c.line - 1)] = c.value;
    if (!c.message) {
      EXPECT_NO_THROW(CheckCharacterValues(damaged, file, c.withReserves)) << c.line;
      continue;
    }
    try {
      CheckCharacterValues(damaged, file, c.withReserves);
      ADD_FAILURE() << "accepted line " << c.line;
    } catch (const tk::Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// The file's own trouble, each told in the words the player sees.
TEST(ReadingTheRecord, SpecialUnreadableAndOverlongFilesSayWhat) {
  ScratchFolder scratch;
  FilesWorld w;
  const struct {
    const char* name;
    // Puts the troublesome entry at the record's own path. The character's folder must exist
    // first, since mkfifo creates no parent directories.
    std::function<void(const std::filesystem::path&)> make;
    std::string message;
  } cases[] = {
      {"Фифо", [](const auto& f) { ::mkfifo(f.c_str(), 0644); },
       "Не удалось открыть \"Characters/Фифо/Фифо.hed\": это не обычный файл."},
      {"Папка", [](const auto& f) { std::filesystem::create_directories(f); },
       "Cannot open file \"Characters/Папка/Папка.hed\". Is a directory"},
      {"Длинный", [](const auto& f) { WriteBytes(f, "ab\r\n" + std::string(70000, 'a') + "\r\n"); },
       "\"Characters/Длинный/Длинный.hed\", строка 2: строка длиннее 65536 знаков."},
  };
  for (const auto& c : cases) {
    std::filesystem::create_directories(std::filesystem::path("Characters") / c.name);
    c.make(CharacterFile(w.world.data, c.name, ".hed").full());
    try {
      // An ordinary blocking open of a FIFO waits for a writer, so the reader has to recognise it
      // beforehand or this test would hang.
      StartRecord(w.world, c.name);
      ADD_FAILURE() << c.name;
    } catch (const tk::Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(ReadingTheRecord, AFileThePlayerMayNotReadSaysPermissionDenied) {
  ScratchFolder scratch;
  WriteBytes("Characters/Ян/Ян.hed", "ab\r\n");
  // Both folders are opened up so that the refusal can come only from the file, whose permissions
  // are then cleared entirely.
  std::filesystem::permissions("Characters", std::filesystem::perms::all, std::filesystem::perm_options::add);
  std::filesystem::permissions("Characters/Ян", std::filesystem::perms::all, std::filesystem::perm_options::add);
  std::filesystem::permissions("Characters/Ян/Ян.hed", std::filesystem::perms::none);
  // The outcome is carried out of the callback as text and checked afterwards. A read that
  // succeeds returns "read", which cannot match the expected message.
  const std::string message = testing::AsPlayer([] {
    FilesWorld w;
    try {
      StartRecord(w.world, "Ян");
    } catch (const tk::Error& e) {
      return std::string(e.what());
    }
    return std::string("read");
  });
  EXPECT_EQ(message, "Cannot open file \"Characters/Ян/Ян.hed\". Permission denied");
}

}  // namespace
}  // namespace velloran
