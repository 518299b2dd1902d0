// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/chronicle.h"

#include <gtest/gtest.h>

#include <set>

#include "toolkit/error.h"
#include "toolkit/utf8.h"

namespace velloran {
namespace {

// Tests the chronicle's text format in both directions. The expected lines are built from the
// ChronicleCodes table itself: two characters per recorded letter, then ChronicleEnd, then CR LF,
// so the table's own test has to pin the keys and codes that the other checks lean on. Decoding is
// tried in two forms: DecodeChronicle, which throws at a damaged line, and ReadChronicleLines,
// which reports the damage and carries on with the next line.
std::string Code(char32_t c) {
  for (const ChronicleCode& entry : ChronicleCodes)
    if (entry.key == c) return std::string(entry.code);
  return "<none>";
}

std::string Line(std::u32string_view keys) {
  std::string out;
  for (char32_t c : keys) out += Code(c);
  return out + std::string(ChronicleEnd) + "\r\n";
}

TEST(ChronicleCodes, HaveTheirKeysAndDistinctPrintableCodes) {
  std::u32string expectedKeys;
  for (char32_t c = U'а'; c <= U'я'; ++c) expectedKeys += c;
  for (char32_t c = U'А'; c <= U'Я'; ++c) expectedKeys += c;
  expectedKeys += U" 0123456789=!\"";
  std::set<char32_t> keys;
  std::set<std::string_view> codes;
  for (const ChronicleCode& entry : ChronicleCodes) {
    keys.insert(entry.key);
    codes.insert(entry.code);
    ASSERT_EQ(entry.code.size(), 2u);
    for (char c : entry.code) EXPECT_TRUE(c > ' ' && c < 127) << int(c);
  }
  EXPECT_EQ(keys, std::set<char32_t>(expectedKeys.begin(), expectedKeys.end()));
  // 32 small and 32 capital letters, without ё, plus 14 other signs make 78 keys; a code used
  // twice would leave this set smaller.
  EXPECT_EQ(codes.size(), 78u);
  // Counted in code points, because each Cyrillic letter takes two bytes in UTF-8. Being outside
  // ASCII, the mark cannot be confused with a code.
  const std::u32string end = tk::codePoints(ChronicleEnd);
  ASSERT_EQ(end.size(), 2u);
  for (char32_t c : end) EXPECT_TRUE(c >= U'а' && c <= U'я');
}

TEST(ChronicleLine, KeepsOnlyCharactersWithACode) {
  const struct {
    const char* event;
    std::u32string kept;
  } cases[] = {
      {"", U""},
      {"Воин ударил Волка = 12!", U"Воин ударил Волка = 12!"},
      {"Hero hits", U" "},
      {"Ёжик ёж", U"жик ж"},
      {"(1-2), да. \"Ура\": ?", U"12 да \"Ура\" "},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeChronicleLine(c.event), Line(c.kept)) << c.event;
}

TEST(ChronicleLine, RecordsTheFirstHundredCharactersOnly) {
  std::string event;
  std::u32string kept;
  for (int i = 0; i < 130; ++i) {
    event += i < 100 ? "ж" : "я";
    if (i < 100) kept += U'ж';
  }
  EXPECT_EQ(EncodeChronicleLine(event), Line(kept));
}

TEST(DecodeChronicle, GivesBackEveryRecordedText) {
  const std::string text =
      EncodeChronicleLine("Маг = 30!") + EncodeChronicleLine("") + EncodeChronicleLine("Hello Мир");
  EXPECT_EQ(DecodeChronicle(text), (std::vector<std::string>{"Маг = 30!", "", " Мир"}));
  // A lone LF is accepted as well.
  std::string lf = EncodeChronicleLine("да");
  // The text ends in CR LF, so size() - 2 is the CR, and only the LF stays.
  lf.erase(lf.size() - 2, 1);
  EXPECT_EQ(DecodeChronicle(lf), (std::vector<std::string>{"да"}));
}

TEST(DecodeChronicle, NamesTheLineThatIsNoChronicleLine) {
  const std::string good = EncodeChronicleLine("да");
  const std::string bad[] = {good + "ASmK\r\n", good + "A" + std::string(ChronicleEnd) + "\r\n",
                             good + "??" + std::string(ChronicleEnd) + "\r\n"};
  for (const std::string& text : bad) {
    try {
      DecodeChronicle(text);
      FAIL() << text;
    } catch (const tk::Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Строка 2 летописи повреждена: ", 0), 0u) << e.what();
    }
  }
}

TEST(ReadChronicleLines, ReportsEachDamagedLineAndGoesOn) {
  const std::string whole = EncodeChronicleLine("Маг");
  const std::string torn = whole.substr(0, 3);  // a crash in the middle of a line
  const std::string text = whole + torn + "\r\n" + EncodeChronicleLine("Волк") + "X" + std::string(ChronicleEnd) +
                           "\r\n" + EncodeChronicleLine("да");
  const std::vector<ChronicleLine> lines = ReadChronicleLines(text);
  ASSERT_EQ(lines.size(), 5u);
  const struct {
    const char* text;
    bool damaged;
  } expected[] = {{"Маг", false}, {"", true}, {"Волк", false}, {"", true}, {"да", false}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(lines[i].text, expected[i].text) << "line " << i + 1;
    EXPECT_EQ(!lines[i].problem.empty(), expected[i].damaged) << "line " << i + 1;
  }
  // The torn line has three bytes, so it is odd as well as unended; the missing end mark is what
  // gets reported.
  EXPECT_EQ(lines[1].problem, "нет кода конца строки");
  EXPECT_EQ(lines[3].problem, "коды идут не парами");
}

}  // namespace
}  // namespace velloran
