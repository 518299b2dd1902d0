// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading one character into its sheet, from what the start read of it
// (files/character_reading): the record into the world's line buffer, then
// the portrait, the names and the values.
#include "files/character_reading.h"
#include "game/world.h"

namespace velloran {

// Shows what was read: the lines into world.CharacterLines, the portrait, the
// names, the sheet's values and, for the hero, the reserves and their hints.
void LoadCharacter(World& world, tk::Control& portrait, tk::Control& nameLabel, const CharacterSheet& sheet,
                   const CharacterReading& reading);

// The potion buttons' hints: what each reserve holds.
void ShowPotionHints(World& world);

}  // namespace velloran
