#pragma once
// The two lines of an equipment file: the item line with the kind and the
// attack or defence, and the bonus line with six tagged values.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velloran {

// Digit letters 0..9 of item values. None of them occurs in any tag, so no
// value can ever be read as a tag.
inline constexpr std::string_view ItemDigits = "marinlusqw";

inline constexpr std::string_view AttackTag = "gjdh";
inline constexpr std::string_view AttackSeparator = "\\";
inline constexpr std::string_view DefenceTag = "pfob";

// A tag is seen only where it begins at one of the first 20 positions of its
// line; a value is read from at most five characters.
inline constexpr std::size_t ItemTagPositions = 20;
inline constexpr std::size_t ItemValueLength = 5;

struct BonusTag {
  std::string_view tag;
  std::string_view field;  // the sheet field it adds to
};
// In the order they must stand in the bonus line.
extern const std::array<BonusTag, 6> BonusTags;

// "o", "t", "w": weapons; every other kind is armour.
bool IsWeaponKind(char32_t kind);
// The hint's word for a kind; empty for an unknown one.
std::string_view KindWord(char32_t kind);

// Digits of the code letters among the first five characters.
std::string DecodeItemNumber(std::string_view text);
std::string EncodeItemNumber(std::string_view digits);

// What the equipment step reads from the two lines, before any value is parsed.
struct ItemReading {
  char32_t kind = 0;  // 0 for an empty item line
  std::string minAt, maxAt, defence;
  std::string health, mana, streight, dexterity, intellegence, wisdom;
  // Each bonus tag found, in the order the scan meets it; the sheet gets these
  // added one by one, so a bad value stops after the ones before it.
  struct Found {
    std::string_view field;
    std::string text;
  };
  std::vector<Found> bonuses;
};
// Scans tag positions 1 to 20 of both lines as the equipment step does.
ItemReading ReadItemLines(std::string_view itemLine, std::string_view bonusLine);

// An item's values, for writing item files.
struct ItemValues {
  char kind = 'o';
  std::string minAt = "0", maxAt = "0", defence = "0";
  std::string health = "0", mana = "0", streight = "0", dexterity = "0", intellegence = "0", wisdom = "0";
};
// The two lines, laid out so that ReadItemLines gives the same texts back.
// Throws tk::Error when a value is no 1..5 digit number or the tags would
// stand past position 20.
std::array<std::string, 2> EncodeItemLines(const ItemValues& item);

}  // namespace velloran
