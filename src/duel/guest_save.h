// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The guest's character saved on the guest's machine after a duel: the
// battle-end save's rule applied to the Monster's side, which the guest's own
// game computed.
#include <string>

#include "game/world.h"

namespace velloran {

// The record from the Monster's sheet and its equipment totals with a stamp;
// lines 18 and 19, which the Monster's side does not hold, as the character's
// own file has them; and the battle's chronicle appended unless the name is a
// template's, through the hero's battle-end writing.
void SaveGuestCharacter(World& world, const std::string& name);

}  // namespace velloran
