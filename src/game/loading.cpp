// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/loading.h"

#include "files/character_record.h"
#include "names/battle_window_names.h"
#include "names/sheet_window_names.h"
#include "toolkit/integer.h"

namespace velloran {

// Fills a character's sheet, name labels and portrait from a reading made earlier. The record's
// lines go into world.CharacterLines first, because the sheet's values and the hero's potion
// reserves are then taken from that buffer, which the next load overwrites.
void LoadCharacter(World& world, tk::Control& portrait, tk::Control& nameLabel, const CharacterSheet& sheet,
                   const CharacterReading& reading) {
  const std::string& name = reading.name;
  world.CharacterLines = reading.lines;
  portrait.setPicture(reading.portrait);
  nameLabel.setText(name);
  sheet.setText(SheetWindow::Label9, name);
  for (int line = FirstValueLine; line <= LastSheetLine; ++line)
    sheet.setText(RecordLineAt(line).field, world.CharacterLines[static_cast<std::size_t>(line - 1)]);
  if (sheet.isHero()) {
    world.HealPotions = tk::toInt(world.CharacterLines[HealReserveLine - 1]);
    world.ManaPotions = tk::toInt(world.CharacterLines[ManaReserveLine - 1]);
    ShowPotionHints(world);
  }
}

// Reads the counts in World, so call it again whenever either changes.
void ShowPotionHints(World& world) {
  (*world.Form1)[BattleWindow::Image42].setHint("Вылечить(" + tk::fromInt(world.HealPotions) + ")");
  (*world.Form1)[BattleWindow::Image43].setHint("Востановить маны(" + tk::fromInt(world.ManaPotions) + ")");
}

}  // namespace velloran
