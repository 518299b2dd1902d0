// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Spending the skill points of a level-up in the hero's sheet window.
#include "sheet/character_sheet.h"

namespace velloran {

void P1Click(const CharacterSheet& hero);  // Streight; health becomes twice the new Streight
void P2Click(const CharacterSheet& hero);  // Dexterity
void P3Click(const CharacterSheet& hero);  // Intellegence
void P4Click(const CharacterSheet& hero);  // Wisdom

}  // namespace velloran
