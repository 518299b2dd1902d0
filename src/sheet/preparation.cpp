#include "sheet/preparation.h"

#include "toolkit/integer.h"

namespace velloran {
namespace {

using tk::add;
using tk::div;

struct UnlockRow {
  const char* hero;
  const char* monster;
  const char* attribute;
  int threshold;
};

// By attribute: strength, dexterity, wisdom, intelligence.
const UnlockRow kRows[] = {
    {"Image4", "Image18", "Streight", 9},      {"Image17", "Image36", "Streight", 29},
    {"Image31", "Image37", "Streight", 59},    {"Image32", "Image38", "Streight", 99},
    {"Image8", "Image22", "Dexterity", 9},     {"Image33", "Image39", "Dexterity", 29},
    {"Image34", "Image40", "Dexterity", 59},   {"Image35", "Image41", "Dexterity", 99},
    {"Image13", "Image27", "Wisdom", 19},      {"Image14", "Image28", "Wisdom", 29},
    {"Image15", "Image29", "Wisdom", 59},      {"Image16", "Image30", "Wisdom", 99},
    {"Image9", "Image23", "Intellegence", 19}, {"Image10", "Image24", "Intellegence", 29},
    {"Image11", "Image25", "Intellegence", 59}, {"Image12", "Image26", "Intellegence", 99},
};

void unlockSide(tk::Form& battle, const CharacterSheet& sheet, bool hero, bool hasBow) {
  for (const UnlockRow& row : kRows)
    if (sheet.get(row.attribute) > row.threshold) battle[hero ? row.hero : row.monster].show();
  if (!hasBow) {
    for (const UnlockRow& row : kRows)
      if (std::string_view(row.attribute) == "Dexterity") battle[hero ? row.hero : row.monster].hide();
  }
}

}  // namespace

void PrepareSide(const CharacterSheet& s, tk::Control& actionPoints) {
  s.set("Defence", add(add(s.get("Defence"), div(s.get("Dexterity"), 3)), 2));
  s.set("Resist", add(add(s.get("Resist"), div(s.get("Wisdom"), 3)), 2));
  s.set("MinAt", add(s.get("MinAt"), div(s.get("Streight"), 6)));
  s.set("MaxAt", add(s.get("MaxAt"), div(s.get("Streight"), 4)));
  actionPoints.setText(tk::fromInt(add(div(s.get("Dexterity"), 14), 3)));
}

void UnlockActions(World& world) {
  unlockSide(*world.Form1, world.hero(), true, world.HeroHasBow);
  unlockSide(*world.Form1, world.monster(), false, world.MonsterHasBow);
}

}  // namespace velloran
