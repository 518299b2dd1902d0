// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "files/item.h"
#include "toolkit/error.h"

namespace velloran {
namespace {

TEST(ItemDigits, AreTenLettersThatOccurInNoTag) {
  EXPECT_EQ(std::set<char>(ItemDigits.begin(), ItemDigits.end()).size(), 10u);
  std::string tags = std::string(AttackTag) + std::string(DefenceTag) + std::string(AttackSeparator);
  for (const BonusTag& tag : BonusTags) tags += tag.tag;
  for (char letter : ItemDigits) EXPECT_EQ(tags.find(letter), std::string::npos) << letter;
}

TEST(DecodeItemNumber, ReadsTheCodeLettersOfTheFirstFiveCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"ir", "32"}, {"mm", "00"},   {"awwwwww", "19999"},
      {"a-b.r", "12"}, {"AIR", ""},  {"жжжжжa", ""}, {"12", ""},
  };
  for (const auto& [text, digits] : cases) EXPECT_EQ(DecodeItemNumber(text), digits) << text;
}

TEST(ReadItemLines, FindsTagsAndTheirExtentsAsWritten) {
  // A sword, attack 3-7, health 5.
  const ItemReading sword = ReadItemLines("oxgjdhi\\s", "t;ltvmvembymkjmcbm");
  EXPECT_EQ(sword.kind, U'o');
  EXPECT_EQ(sword.minAt, "3");
  EXPECT_EQ(sword.maxAt, "7");
  EXPECT_EQ(sword.health, "5");
  EXPECT_EQ(sword.streight, "0");
  ASSERT_EQ(sword.bonuses.size(), 6u);
  EXPECT_EQ(sword.bonuses[0].field, "Health");
  EXPECT_EQ(sword.bonuses[2].field, "Wisdom");
  EXPECT_EQ(sword.bonuses[5].field, "Streight");

  // With the attack tag at position 2 the extent is one character short.
  EXPECT_EQ(ReadItemLines("ogjdhir\\s", "").minAt, "3");
  // Without a separator the minimum has no extent at all.
  EXPECT_EQ(ReadItemLines("oxgjdhir", "").minAt, "");
  // The strength value is the five characters after its tag.
  EXPECT_EQ(ReadItemLines("q", "t;mtvmvembymkjmcbaaaaaa").streight, "11111");
  // Armour reads the defence, weapons do not.
  EXPECT_EQ(ReadItemLines("hpfobl", "").defence, "5");
  EXPECT_EQ(ReadItemLines("opfobl", "").defence, "");
  // A tag beginning after position 20 is not seen.
  EXPECT_EQ(ReadItemLines("h" + std::string(20, 'x') + "pfobl", "").defence, "");
  EXPECT_EQ(ReadItemLines("h" + std::string(18, 'x') + "pfobl", "").defence, "5");
  // A missing next tag leaves the value without an extent.
  const ItemReading broken = ReadItemLines("h", "t;l");
  EXPECT_EQ(broken.health, "");
  ASSERT_EQ(broken.bonuses.size(), 1u);
}

TEST(EncodeItemLines, WritesWhatTheEquipmentStepReadsBack) {
  ItemValues bow;
  bow.kind = 'w';
  bow.minAt = "4";
  bow.maxAt = "99999";
  bow.dexterity = "2";
  bow.health = "00";
  const auto lines = EncodeItemLines(bow);
  const ItemReading read = ReadItemLines(lines[0], lines[1]);
  EXPECT_EQ(read.kind, U'w');
  EXPECT_EQ(read.minAt, "4");
  EXPECT_EQ(read.maxAt, "99999");
  EXPECT_EQ(read.health, "00");
  EXPECT_EQ(read.dexterity, "2");
  EXPECT_EQ(read.mana, "0");

  ItemValues ring;
  ring.kind = 'r';
  ring.defence = "5";
  ring.mana = "50";
  ring.streight = "12345";
  const auto ringLines = EncodeItemLines(ring);
  const ItemReading ringRead = ReadItemLines(ringLines[0], ringLines[1]);
  EXPECT_EQ(ringRead.defence, "5");
  EXPECT_EQ(ringRead.mana, "50");
  EXPECT_EQ(ringRead.streight, "12345");
}

TEST(EncodeItemLines, RefusesWhatCouldNotBeReadBack) {
  ItemValues item;
  item.kind = 'h';
  item.health = "99999";
  item.mana = "99999";  // the strength tag would then begin past position 20
  EXPECT_THROW(EncodeItemLines(item), tk::Error);
  for (const char* bad : {"", "-1", "100000", "1a"}) {
    ItemValues v;
    v.kind = 'h';
    v.defence = bad;
    EXPECT_THROW(EncodeItemLines(v), tk::Error) << bad;
  }
  ItemValues unknown;
  unknown.kind = 'x';
  EXPECT_THROW(EncodeItemLines(unknown), tk::Error);
}

}  // namespace
}  // namespace velloran
