#pragma once
// What the character and item files can hold, in one place: every value the
// forms accept reads back from the file exactly as it was given. The forge's
// plain forms and the workshop's forms refuse anything beyond these limits.
#include <cstdint>
#include <string>
#include <string_view>

#include "files/character_file.h"
#include "files/item_format.h"

namespace forge {

// Character file, line 1: only the first 20 characters of a stamp are encoded.
inline constexpr std::size_t StampPositions = velloran::RecordEncodedPositions;
// Lines 3 to 17: an optional sign and up to ten digits, within 32 bits.
inline constexpr std::size_t ValueDigits = velloran::RecordDecodedPositions;
// Lines 18 and 19: digit pairs in the same ten positions, so five digits
// (and a sign pair).
inline constexpr std::size_t ReserveDigits = velloran::RecordDecodedPositions / 2;

struct ValueRange {
  std::int64_t min;
  std::int64_t max;
  std::size_t digits;  // at most, leading zeros included
};
// The range of a value line, 3..19.
ValueRange RecordLineRange(int line);

enum class ValueFault { None, NotInteger, TooManyDigits, OutOfRange };
// Whether a text can stand as the value of a record line (3..19) and read back
// the same: a decimal integer, "-" allowed, no "+".
ValueFault RecordValueFault(int line, std::string_view text);

// Item file: each value is at most five digits, never negative.
inline constexpr std::size_t ItemTagPositions = velloran::ItemTagPositions;
inline constexpr std::size_t ItemValueDigits = velloran::ItemValueLength;
inline constexpr std::int32_t ItemValueMax = 99999;
// The six tags must begin within the bonus line's first 20 positions, so the
// five bonuses before the last tag share what the tags leave of them.
inline constexpr std::size_t LeadingBonusDigits = ItemTagPositions - 1 - 2 * (velloran::BonusTags.size() - 1);

// Whether a text is an item value: one to five digits.
bool IsItemValue(std::string_view digits);
// Digits the leading bonuses take together (health, mana, wisdom,
// intelligence, dexterity: the tags' order).
std::size_t LeadingBonusLength(const velloran::ItemValues& item);

// The kind letters a slot folder accepts ("otw" for RightArm); empty for an
// unknown folder.
std::u32string_view SlotKinds(std::string_view slotFolder);

}  // namespace forge
