// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The substitution tables of the character file. A file written with other
// letters cannot be read, so these must never change.
#include <array>
#include <string_view>

namespace velloran {

struct DigitTable {
  std::array<std::string_view, 10> digits;  // code of 0..9
  std::string_view minus;                   // code of a leading "-"; empty when the table has none
  std::string_view point;                   // stamp only: "."
  std::string_view colon;                   // stamp only: ":"
  std::size_t codeLength() const { return digits[0].size(); }
};

extern const DigitTable GoldDigits;
extern const DigitTable HealthDigits;
extern const DigitTable ManaDigits;
extern const DigitTable StreightDigits;
extern const DigitTable DexterityDigits;
extern const DigitTable IntellegenceDigits;
extern const DigitTable WisdomDigits;
extern const DigitTable PotionPairs;
extern const DigitTable StampDigits;

// Line 1 of an early save: one of these, chosen at random, unencoded.
extern const std::array<std::string_view, 10> NoiseCodes;

// The table of a record line, 1..19; null for lines 1 and 2.
const DigitTable* CharacterLineTable(int line);

}  // namespace velloran
