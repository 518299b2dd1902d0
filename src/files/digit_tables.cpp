// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/digit_tables.h"

namespace velloran {

// Digit letters 0..9, then the minus sign's letter, kept apart from the digits.
const DigitTable GoldDigits{{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"}, "z", "", ""};
// A code's index is its digit, so the order matters: 10 is "nm" here but "sa" in ManaDigits, and
// -5 is "hx".
const DigitTable HealthDigits{{"m", "n", "b", "v", "c", "x", "z", "l", "k", "j"}, "h", "", ""};
const DigitTable ManaDigits{{"a", "s", "d", "f", "g", "h", "j", "k", "l", "q"}, "w", "", ""};
const DigitTable StreightDigits{{"p", "o", "i", "u", "y", "t", "r", "e", "w", "q"}, "m", "", ""};
const DigitTable DexterityDigits{{"z", "x", "c", "v", "b", "n", "m", "a", "s", "d"}, "f", "", ""};
const DigitTable IntellegenceDigits{{"l", "k", "j", "h", "g", "f", "d", "s", "a", "p"}, "o", "", ""};
const DigitTable WisdomDigits{{"y", "t", "r", "e", "w", "q", "m", "n", "b", "v"}, "c", "", ""};
// Two letters to a digit, so codeLength() is 2: 12 is "rifa" and -3 is "xglu".
const DigitTable PotionPairs{{"ok", "ri", "fa", "lu", "ze", "my", "dp", "sw", "hn", "qc"}, "xg", "", ""};
// The stamp shares the mana letters; it is never read back, so it needs no sign.
const DigitTable StampDigits{{"a", "s", "d", "f", "g", "h", "j", "k", "l", "q"}, "", "z", "x"};

// No pair here equals a PotionPairs code or its minus.
const std::array<std::string_view, 10> NoiseCodes{"xv", "gq", "zn", "wk", "fy", "jo", "pu", "hb", "ic", "ts"};

const DigitTable* CharacterLineTable(int line) {
  switch (line) {
    case 3:
      return &GoldDigits;
    case 4:
    case 5:
      return &HealthDigits;
    case 6:
    case 7:
      return &ManaDigits;
    case 8:
      return &StreightDigits;
    case 9:
    case 10:
    case 11:
      return &DexterityDigits;
    case 12:
      return &IntellegenceDigits;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
      return &WisdomDigits;
    case 18:
    case 19:
      return &PotionPairs;
    default:
      // Numbers outside 1..19 end here too, so test the result before using it.
      return nullptr;
  }
}

}  // namespace velloran
