// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/character_check.h"

#include "app/headless_game.h"
#include "app/start_sequence.h"
#include "names/battle_window_names.h"
#include "names/sheet_window_names.h"
#include "toolkit/integer.h"

namespace velloran {
namespace {

namespace B = BattleWindow;

// Joins the two texts as the sheet shows them, without parsing: "95" and "120" give "95/120".
std::string Pair(const CharacterSheet& sheet, tk::Name current, tk::Name base) {
  return sheet.text(current) + "/" + sheet.text(base);
}

// Its sheet's words, a few to a line: "Е.Ж. 120/120, Е.М. 0/0, Е.Х. 4", ...
std::string Values(const World& world, const CharacterSheet& sheet, const tk::Control& ap) {
  // The action points come in as a control of their own because they stand on the battle window,
  // not on the sheet.
  std::string out = sheet.text(SheetWindow::Label9) + ": Е.Ж. " + Pair(sheet, Field::Health, Field::MaxHealth) +
                    ", Е.М. " + Pair(sheet, Field::Mana, Field::MaxMana) + ", Е.Х. " + ap.text() + "\r\n";
  out += "Сила " + Pair(sheet, Field::Streight, Field::MaxStreight) + ", ловкость " +
         Pair(sheet, Field::Dexterity, Field::MaxDexterity) + "\r\n";
  out += "Интеллект " + Pair(sheet, Field::Intellegence, Field::MaxIntellegence) + ", мудрость " +
         Pair(sheet, Field::Wisdom, Field::MaxWisdom) + "\r\n";
  out += "Защита " + sheet.text(Field::Defence) + ", атака " + sheet.text(Field::MinAt) + "–" +
         sheet.text(Field::MaxAt) + ", сопротивление " + sheet.text(Field::Resist) + "\r\n";
  // The last line has no line break, so the hero's potions can follow on it. They are kept in the
  // world rather than on a sheet, and the Monster's text leaves them out.
  out += "Опыт " + sheet.text(Field::Now) + " из " + sheet.text(Field::Next) + ", золото " + sheet.text(Field::Gold);
  if (sheet.isHero())
    out += ", зелья: " + tk::fromInt(world.HealPotions) + " Е.Ж., " + tk::fromInt(world.ManaPotions) + " Е.М.";
  return out;
}

}  // namespace

// The game lives only for this call, so nothing of the trial reaches the game being played.
// Exceptions from the reading pass through to the caller; that is how a refusal is told.
std::string TryCharacter(const DataFolder& data, const std::string& name, Side side) {
  HeadlessGame game(data);
  World& world = *game.world;
  const ReadAs as = side == Side::Hero ? ReadAs::Hero : ReadAs::Monster;
  ReadFaults faults;
  // The character must be shown on its side first, because Values() reads the sheet's and the
  // battle window's controls, not the character that was read.
  ShowSide(world, as, *ReadCharacter(data, name, as, game.app.pictureBudget, faults));
  const bool hero = side == Side::Hero;
  return Values(world, hero ? world.hero() : world.monster(), (*world.Form1)[hero ? B::HeroAP : B::MonsterAp]);
}

}  // namespace velloran
