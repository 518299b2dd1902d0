#include "sheet/skill_points.h"

#include "toolkit/integer.h"

namespace velloran {
namespace {

void SpendSkillPoint(const CharacterSheet& hero, const char* attribute, const char* base, bool strength) {
  if (hero.get("NewLevel") <= 0) return;
  hero.add(attribute, 1);
  hero.add(base, 1);
  // Replaces the current health whatever it was, even above MaxHealth.
  if (strength) hero.set("Health", tk::mul(2, hero.get("Streight")));
  hero.add("NewLevel", -1);
  // The text, not the number: only a plain "0" hides the buttons.
  if (hero.text("NewLevel") == "0")
    for (const char* plus : {"P1", "P2", "P3", "P4"}) hero.field(plus).hide();
}

}  // namespace

void P1Click(const CharacterSheet& hero) { SpendSkillPoint(hero, "Streight", "MaxStreight", true); }
void P2Click(const CharacterSheet& hero) { SpendSkillPoint(hero, "Dexterity", "MaxDexterity", false); }
void P3Click(const CharacterSheet& hero) { SpendSkillPoint(hero, "Intellegence", "MaxIntellegence", false); }
void P4Click(const CharacterSheet& hero) { SpendSkillPoint(hero, "Wisdom", "MaxWisdom", false); }

}  // namespace velloran
