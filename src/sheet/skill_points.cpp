// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/skill_points.h"

#include "names/sheet_window_names.h"
#include "toolkit/integer.h"

namespace velloran {
namespace {

void SpendSkillPoint(const CharacterSheet& hero, tk::Name attribute, tk::Name base, bool strength) {
  if (hero.get(Field::NewLevel) <= 0) return;
  hero.add(attribute, 1);
  hero.add(base, 1);
  // Replaces the current health whatever it was, even above MaxHealth.
  if (strength) hero.set(Field::Health, tk::mul(2, hero.get(Field::Streight)));
  hero.add(Field::NewLevel, -1);
  // The text, not the number: only a plain "0" hides the buttons.
  if (hero.text(Field::NewLevel) == "0")
    for (tk::Name plus : {SheetWindow::P1, SheetWindow::P2, SheetWindow::P3, SheetWindow::P4}) hero.field(plus).hide();
}

}  // namespace

void P1Click(const CharacterSheet& hero) { SpendSkillPoint(hero, Field::Streight, Field::MaxStreight, true); }
void P2Click(const CharacterSheet& hero) { SpendSkillPoint(hero, Field::Dexterity, Field::MaxDexterity, false); }
void P3Click(const CharacterSheet& hero) { SpendSkillPoint(hero, Field::Intellegence, Field::MaxIntellegence, false); }
void P4Click(const CharacterSheet& hero) { SpendSkillPoint(hero, Field::Wisdom, Field::MaxWisdom, false); }

}  // namespace velloran
