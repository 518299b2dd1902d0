// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "files/character_record.h"
#include "files/digit_tables.h"
#include "files/item.h"
#include "toolkit/error.h"

namespace velloran {
namespace {

// Whatever the limits let through must come back from the game's reader as
// written; the first step beyond them must not.
TEST(FormatLimits, EveryRecordValueWithinTheLimitsReadsBackTheSame) {
  for (int line = 3; line <= 19; ++line) {
    const DigitTable& table = *CharacterLineTable(line);
    const ValueRange range = RecordLineRange(line);
    // The run of zeros is as long as the line allows. It must come back as text with no zero
    // dropped, which a comparison of numbers would not notice.
    const std::string edges[] = {std::to_string(range.min), std::to_string(range.max), "0",
                                 std::string(range.digits, '0')};
    for (const std::string& text : edges) {
      EXPECT_EQ(RecordValueFault(line, text), ValueFault::None) << "line " << line << ": " << text;
      EXPECT_EQ(DecodeDigits(EncodeDigits(text, table), table), text) << "line " << line << ": " << text;
    }
    const std::string tooLong(range.digits + 1, '1');
    EXPECT_EQ(RecordValueFault(line, tooLong), ValueFault::TooManyDigits) << "line " << line;
    // EncodeDigits does not refuse the long text. The loss shows only on reading, so a value has
    // to pass RecordValueFault before it is encoded.
    EXPECT_NE(DecodeDigits(EncodeDigits(tooLong, table), table), tooLong) << "line " << line;
  }
}

TEST(FormatLimits, RecordValueFaults) {
  const struct {
    int line;
    const char* text;
    ValueFault fault;
  } cases[] = {
      {3, "10", ValueFault::None},
      {3, "-2147483648", ValueFault::None},
      {3, "2147483648", ValueFault::OutOfRange},
      {3, "", ValueFault::NotInteger},
      {3, "-", ValueFault::NotInteger},
      {3, "+5", ValueFault::NotInteger},
      {3, "1 0", ValueFault::NotInteger},
      {17, "00000000007", ValueFault::TooManyDigits},
      {18, "99999", ValueFault::None},
      {18, "-99999", ValueFault::None},
      {19, "100000", ValueFault::TooManyDigits},
      {19, "007", ValueFault::None},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordValueFault(c.line, c.text), c.fault) << c.line << ": " << c.text;
}

TEST(FormatLimits, TheLeadingBonusesShareNineDigits) {
  ItemValues item;
  item.kind = 'r';
  item.health = "99999";
  item.mana = "9";  // with the three zeros nine digits: the strength tag begins at position 20
  item.streight = "99999";
  // Health gives 5 digits, mana 1 and the three untouched bonuses 1 each, 9 in all. Strength's own
  // five digits are not counted, since they follow its tag.
  ASSERT_EQ(LeadingBonusLength(item), LeadingBonusDigits);
  const auto lines = EncodeItemLines(item);
  const ItemReading read = ReadItemLines(lines[0], lines[1]);
  EXPECT_EQ(read.health, "99999");
  EXPECT_EQ(read.mana, "9");
  EXPECT_EQ(read.streight, "99999");
  // Ten digits would push the strength tag to position 21, where the reader no longer sees it, so
  // encoding throws instead.
  item.wisdom = "10";  // one digit more
  EXPECT_THROW(EncodeItemLines(item), tk::Error);
}

TEST(FormatLimits, ItemValuesAndSlotKinds) {
  EXPECT_TRUE(IsItemValue("0"));
  EXPECT_TRUE(IsItemValue("99999"));
  EXPECT_FALSE(IsItemValue("100000"));
  EXPECT_FALSE(IsItemValue(""));
  EXPECT_FALSE(IsItemValue("-1"));
  // Each letter is one item kind the slot accepts. An unknown slot name gives a null pointer, so
  // callers must check before using kinds.
  EXPECT_EQ(FindEquipmentSlot("RightArm")->kinds, U"otw");
  EXPECT_EQ(FindEquipmentSlot("Talisman")->kinds, U"z");
  EXPECT_EQ(FindEquipmentSlot("Pocket"), nullptr);
}

}  // namespace
}  // namespace velloran
