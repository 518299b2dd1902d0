// SPDX-License-Identifier: GPL-3.0-or-later
// The driver's one rule for a text argument, and its UTF-8 check of a line.
#include "script_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velloran::script {
namespace {

// Pins how TextArgument reads an argument: text without an opening quote comes back untouched,
// backslashes included, while quoted text loses its quotes and has its escapes decoded. Malformed
// quoted text throws BadText, and what Quote writes must read back as the original.
struct TextCase {
  const char* name;
  const char* written;
  const char* read;
};

class ATextArgument : public ::testing::TestWithParam<TextCase> {};

TEST_P(ATextArgument, ReadsAsWritten) { EXPECT_EQ(TextArgument(GetParam().written), GetParam().read); }

INSTANTIATE_TEST_SUITE_P(Forms, ATextArgument,
                         ::testing::Values(TextCase{"Plain", "Воин", "Воин"}, TextCase{"Spaces", "a b  c ", "a b  c "},
                                           TextCase{"BackslashesAsTheyStand", "C:\\x\\n", "C:\\x\\n"},
                                           TextCase{"QuotesInside", "say \"hi\"", "say \"hi\""},
                                           TextCase{"Empty", "", ""}, TextCase{"QuotedEmpty", "\"\"", ""},
                                           TextCase{"QuotedSpaces", "\" a \"", " a "},
                                           TextCase{"QuotedEscapes", "\"a\\r\\nb\\\\c\\\"d\"", "a\r\nb\\c\"d"},
                                           TextCase{"QuotedCyrillic", "\"Ян\\r\"", "Ян\r"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ATextArgument, RefusesAQuotedTextItCannotRead) {
  // In order: no closing quote, text after the closing quote, an unknown escape, a last quote that
  // is itself escaped, and a second quote right after the closing one.
  for (const char* written : {"\"open", "\"a\" b", "\"a\\x\"", "\"a\\\"", "\"a\"\""})
    EXPECT_THROW(TextArgument(written), BadText) << written;
}

TEST(ATextArgument, QuoteAndEscapeWriteWhatTheRuleReadsBack) {
  for (const char* text : {"", "C:\\x", "a\"b", "line\r\nnext", "\"", "Ян"})
    EXPECT_EQ(TextArgument(Quote(text)), text) << text;
  // Escape leaves a double quote bare, which TextArgument would refuse inside a quoted text.
  EXPECT_EQ(Escape("a\r\nb\\c\"d"), "a\\r\\nb\\\\c\"d");
}

}  // namespace
}  // namespace velloran::script
