// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden command line of the battle window: Shift shows it, and three words
// typed into it act.
#include <string>

#include "game/world.h"

namespace velloran {

// Shift shows the line; the keyboard focus stays where it was.
void FormKeyDown(World& world, int key);
// Focus gained: the line starts empty.
void Edit1Enter(World& world);
// Focus lost: the line hides again.
void Edit1Exit(World& world);
// After every change of the text: the credit word and the two refills.
void Edit1Change(World& world);

// The text of the author-credit message box.
const std::string& AuthorCredit();

}  // namespace velloran
