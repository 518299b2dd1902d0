// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/integer.h"

#include <gtest/gtest.h>

#include <limits>

#include "toolkit/error.h"

namespace {

// Holds the toolkit's 32-bit integer functions to their edges: toInt on caption text, then add,
// sub, mul and div. Accepted values are compared exactly, while refused text and division by zero
// must end in tk::Error.
TEST(IntegerCaption, ReadsSignedDecimalWithin32Bits) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"0", 0}, {"007", 7}, {"-13", -13}, {"+5", 5}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}};
  for (const auto& [text, value] : cases) EXPECT_EQ(tk::toInt(text), value) << text;
}

TEST(IntegerCaption, RefusesEverythingElseWithTheConversionMessage) {
  // The two ten-digit numbers lie one step beyond either end of the range, and the last text is a
  // digit outside ASCII.
  for (const char* text : {"", "-", "+", " 5", "5 ", "1e3", "12a", "2147483648", "-2147483649", "$10", "٣"}) {
    try {
      tk::toInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const tk::Error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
    }
  }
}

// A result beyond 32 bits stops at the bound it passed; every other is exact.
TEST(GameArithmetic, SaturatesAtTheBoundsAndTruncatesTowardZero) {
  EXPECT_EQ(tk::add(INT32_MAX, 1), INT32_MAX);
  EXPECT_EQ(tk::add(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(tk::add(INT32_MAX, INT32_MIN), -1);
  EXPECT_EQ(tk::add(2000000000, -2000000000), 0);
  EXPECT_EQ(tk::sub(INT32_MIN, 1), INT32_MIN);
  EXPECT_EQ(tk::sub(0, INT32_MIN), INT32_MAX);
  EXPECT_EQ(tk::sub(-2000000000, 2000000000), INT32_MIN);
  EXPECT_EQ(tk::mul(65536, 65536), INT32_MAX);
  EXPECT_EQ(tk::mul(-65536, 65536), INT32_MIN);
  EXPECT_EQ(tk::mul(214748364, 10), 2147483640);
  // The product would be 2147483650, three past the bound, while the line above stops seven short
  // of it.
  EXPECT_EQ(tk::mul(214748365, 10), INT32_MAX);
  EXPECT_EQ(tk::mul(-46341, -46341), INT32_MAX);
  EXPECT_EQ(tk::div(-5, 6), 0);
  EXPECT_EQ(tk::div(-5, 4), -1);
  EXPECT_EQ(tk::div(7, -2), -3);
  // The true quotient is 2147483648, one too large; plain int32_t division is undefined here.
  EXPECT_EQ(tk::div(INT32_MIN, -1), INT32_MAX);
  EXPECT_EQ(tk::div(INT32_MIN, 1), INT32_MIN);
  EXPECT_THROW(tk::div(1, 0), tk::Error);
}

}  // namespace
