// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The guest's character saved on the guest's machine after a duel: the
// battle-end save's rule applied to the Monster's side as the guest's windows
// mirror it, with the Monster's equipment totals the host sent.
#include <string>

#include "game/world.h"

namespace velloran {

// The record from the Monster's sheet and `monsterBonus` with a stamp; lines 18
// and 19, which the Monster's side does not hold, as the character's own file
// has them; and the mirrored chronicle appended unless the name is a
// template's, through the hero's battle-end writing. Every value is checked to
// read back the same before anything is written: a value the host sent that
// no character file can hold refuses the save, and the files stay as they were.
void SaveGuestCharacter(World& world, const std::string& name, const EquipmentBonus& monsterBonus);

}  // namespace velloran
