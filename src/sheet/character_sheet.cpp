#include "sheet/character_sheet.h"

#include "toolkit/integer.h"

namespace velloran {

std::int32_t CharacterSheet::get(std::string_view name) const { return tk::toInt(field(name).text()); }

void CharacterSheet::set(std::string_view name, std::int32_t value) const { field(name).setText(tk::fromInt(value)); }

void CharacterSheet::add(std::string_view name, std::int32_t delta) const { set(name, tk::add(get(name), delta)); }

void RecomputeDerived(const CharacterSheet& sheet) {
  sheet.get("Health");
  sheet.get("Mana");
  const std::int32_t streight = sheet.get("Streight");
  const std::int32_t dexterity = sheet.get("Dexterity");
  sheet.get("Intellegence");
  const std::int32_t wisdom = sheet.get("Wisdom");
  sheet.get("MinAt");
  sheet.get("MaxAt");
  sheet.get("Defence");
  sheet.get("Resist");
  const EquipmentBonus& b = sheet.bonus();
  sheet.set("Defence", tk::add(tk::add(tk::div(dexterity, 3), b.Defence), 2));
  sheet.set("Resist", tk::add(tk::div(wisdom, 3), 2));
  sheet.set("MinAt", tk::add(tk::div(streight, 6), b.MinAt));
  sheet.set("MaxAt", tk::add(tk::div(streight, 4), b.MaxAt));
}

}  // namespace velloran
