// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One character's values, held as the captions of its sheet window.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "names/fields.h"
#include "toolkit/form.h"

namespace velloran {

// Nine totals of one side's equipment, in this order.
struct EquipmentBonus {
  std::int32_t Health = 0;
  std::int32_t Mana = 0;
  std::int32_t Streight = 0;
  std::int32_t Dexterity = 0;
  std::int32_t Intellegence = 0;
  std::int32_t Wisdom = 0;
  std::int32_t MinAt = 0;
  std::int32_t MaxAt = 0;
  std::int32_t Defence = 0;

  // The total of the field an item adds to; none for a field no item adds to.
  std::int32_t* of(tk::Name field);
  const std::int32_t* of(tk::Name field) const;
};

// Each total by the field it adds to, in the struct's order: the bonuses in
// the order an item's hint names them (ShownBonusOrder), then the attack and
// the defence.
struct EquipmentTotal {
  tk::Name field;
  std::int32_t EquipmentBonus::*total;
};
inline constexpr std::array<EquipmentTotal, 9> EquipmentTotals{{{Field::Health, &EquipmentBonus::Health},
                                                                {Field::Mana, &EquipmentBonus::Mana},
                                                                {Field::Streight, &EquipmentBonus::Streight},
                                                                {Field::Dexterity, &EquipmentBonus::Dexterity},
                                                                {Field::Intellegence, &EquipmentBonus::Intellegence},
                                                                {Field::Wisdom, &EquipmentBonus::Wisdom},
                                                                {Field::MinAt, &EquipmentBonus::MinAt},
                                                                {Field::MaxAt, &EquipmentBonus::MaxAt},
                                                                {Field::Defence, &EquipmentBonus::Defence}}};

// A sheet is a view of its window's labels: every read parses the caption, so
// damaged text fails exactly where a rule reads it.
class CharacterSheet {
 public:
  CharacterSheet(tk::Form& form, bool hero, EquipmentBonus& bonus) : form_(form), hero_(hero), bonus_(bonus) {}

  tk::Form& form() const { return form_; }
  bool isHero() const { return hero_; }
  // The side's own equipment totals: HeroBonus for the hero, MonsterBonus for the Monster.
  EquipmentBonus& bonus() const { return bonus_; }

  // A field (names/fields.h), or another control of the sheet's window.
  tk::Control& field(tk::Name name) const { return form_[name]; }
  std::int32_t get(tk::Name name) const;
  void set(tk::Name name, std::int32_t value) const;
  // Adds to a field: reads, adds with 32-bit wrap, writes back.
  void add(tk::Name name, std::int32_t delta) const;
  const std::string& text(tk::Name name) const { return field(name).text(); }
  void setText(tk::Name name, std::string text) const { field(name).setText(std::move(text)); }

 private:
  tk::Form& form_;
  bool hero_;
  EquipmentBonus& bonus_;
};

// Rewrites Defence, Resist, MinAt and MaxAt from the attributes and the side's
// totals. All ten fields are read before anything is written.
void RecomputeDerived(const CharacterSheet& sheet);

}  // namespace velloran
