/*
 * Tests texts against what a record line or an item value can hold before they are written. A
 * record line's number picks its range, and the fault check applies the digit limit first and the
 * bounds after.
 */
#include "forge/format_limits.h"

#include <limits>

#include "files/equipment.h"

namespace forge {

ValueRange RecordLineRange(int line) {
  if (line >= 18) return {-99999, 99999, ReserveDigits};
  return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), ValueDigits};
}

ValueFault RecordValueFault(int line, std::string_view text) {
  const ValueRange range = RecordLineRange(line);
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.empty()) return ValueFault::NotInteger;
  for (char c : digits)
    if (c < '0' || c > '9') return ValueFault::NotInteger;
  // Leading zeros count, so "00000000001" is TooManyDigits although its value is 1. Testing the
  // length first also keeps the 64-bit sum below from overflowing.
  if (digits.size() > range.digits) return ValueFault::TooManyDigits;
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  if (negative) value = -value;
  if (value < range.min || value > range.max) return ValueFault::OutOfRange;
  return ValueFault::None;
}

bool IsItemValue(std::string_view digits) {
  if (digits.empty() || digits.size() > ItemValueDigits) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

// Counts characters, not amounts: "007" takes three. Strength is left out because its tag comes
// last.
std::size_t LeadingBonusLength(const velloran::ItemValues& item) {
  return item.health.size() + item.mana.size() + item.wisdom.size() + item.intellegence.size() + item.dexterity.size();
}

std::u32string_view SlotKinds(std::string_view slotFolder) {
  const velloran::EquipmentSlot* slot = velloran::FindEquipmentSlot(slotFolder);
  return slot ? slot->kinds : std::u32string_view{};
}

}  // namespace forge
