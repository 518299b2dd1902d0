// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, WellFormedTextPasses) {
  EXPECT_TRUE(tk::isUtf8(""));
  EXPECT_TRUE(tk::isUtf8("type Form3.Edit1 Воин"));
  EXPECT_TRUE(tk::isUtf8("\xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF"));  // three- and four-byte forms
  EXPECT_EQ(tk::codePoints("Я€"), U"Я€");
  EXPECT_EQ(tk::toUtf8(U"Я€"), "Я€");
}

TEST(Utf8, MalformedBytesFail) {
  const char* bad[] = {
      "type Form3.Edit1 \xC2\xEE\xE8\xED",  // Воин in Windows-1251
      "\x80",                               // a stray continuation byte
      "\xD0",                               // a sequence cut short
      "\xC0\xAF",                           // an overlong slash
      "\xED\xA0\x80",                       // a surrogate
      "\xF4\x90\x80\x80",                   // past U+10FFFF
      "\xFF",
  };
  for (const char* line : bad) {
    EXPECT_FALSE(tk::isUtf8(line)) << line;
    // Each byte of a malformed sequence scans as one replacement character.
    EXPECT_NE(tk::codePoints(line).find(U'\uFFFD'), std::u32string::npos) << line;
  }
}

TEST(Utf8, AppendAndPopWholeCharacters) {
  std::string text;
  for (char32_t c : std::u32string(U"aЯ€😀")) tk::appendUtf8(text, c);
  EXPECT_EQ(text, "aЯ€😀");
  tk::popUtf8(text);
  EXPECT_EQ(text, "aЯ€");
  tk::popUtf8(text);
  tk::popUtf8(text);
  EXPECT_EQ(text, "a");
}

}  // namespace
