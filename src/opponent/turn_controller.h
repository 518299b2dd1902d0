// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The turn controller: each tick of the battle window's timer plays one turn of
// the Monster, with both sides' bookkeeping around it. A network duel runs the
// same bookkeeping around the Monster's action its guest clicks.
#include "game/world.h"

namespace velloran {

// Before the Monster acts: the chronicle takes the line the hero's turn left,
// the Monster's timed spells end or count down, its defence wears off.
void BeginMonsterTurn(World& world);
// After the Monster's action: the hero's defence and timed spells wear off, its
// haste gives a point, and the chronicle takes the line the Monster's turn left.
void EndMonsterTurn(World& world);

void Timer1Timer(World& world);

}  // namespace velloran
