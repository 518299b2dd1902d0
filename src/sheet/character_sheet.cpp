// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/character_sheet.h"

#include "files/item.h"
#include "toolkit/integer.h"

namespace velloran {

namespace {

// Keeps a character's numbers as label text, parsing on each read and formatting on each write,
// and derives defence, resistance and attack from attributes and equipment totals. The totals are
// found by field through one table, whose leading order is checked at compile time against the
// order shown in item hints. Attributes and totals must be up to date before RecomputeDerived
// runs.
constexpr bool BonusesComeFirstAsShown() {
  for (std::size_t i = 0; i < ShownBonusOrder.size(); ++i)
    if (EquipmentTotals[i].field != ShownBonusOrder[i]) return false;
  return true;
}
static_assert(BonusesComeFirstAsShown());

}  // namespace

std::int32_t* EquipmentBonus::of(tk::Name field) {
  for (const EquipmentTotal& t : EquipmentTotals)
    if (t.field == field) return &(this->*t.total);
  return nullptr;
}

// The cast is harmless because the other overload only looks up an address, and the result is
// const again.
const std::int32_t* EquipmentBonus::of(tk::Name field) const { return const_cast<EquipmentBonus*>(this)->of(field); }

std::int32_t CharacterSheet::get(tk::Name name) const { return tk::toInt(field(name).text()); }

void CharacterSheet::set(tk::Name name, std::int32_t value) const { field(name).setText(tk::fromInt(value)); }

void CharacterSheet::add(tk::Name name, std::int32_t delta) const { set(name, tk::add(get(name), delta)); }

void RecomputeDerived(const CharacterSheet& sheet) {
  // The unused reads parse their captions, so damaged text fails before any of the four results is
  // overwritten.
  sheet.get(Field::Health);
  sheet.get(Field::Mana);
  const std::int32_t streight = sheet.get(Field::Streight);
  const std::int32_t dexterity = sheet.get(Field::Dexterity);
  sheet.get(Field::Intellegence);
  const std::int32_t wisdom = sheet.get(Field::Wisdom);
  sheet.get(Field::MinAt);
  sheet.get(Field::MaxAt);
  sheet.get(Field::Defence);
  sheet.get(Field::Resist);
  const EquipmentBonus& b = sheet.bonus();
  // Dexterity 10 with a bonus of 4 gives 3 + 4 + 2 = 9. The old value is replaced, so a temporary
  // amount added straight to Defence must be taken off before this runs, not after.
  sheet.set(Field::Defence, tk::add(tk::add(tk::div(dexterity, 3), b.Defence), 2));
  sheet.set(Field::Resist, tk::add(tk::div(wisdom, 3), 2));
  sheet.set(Field::MinAt, tk::add(tk::div(streight, 6), b.MinAt));
  sheet.set(Field::MaxAt, tk::add(tk::div(streight, 4), b.MaxAt));
}

}  // namespace velloran
