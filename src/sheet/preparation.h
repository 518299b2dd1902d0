// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Battle preparation of one side: derived values and starting action points.
// The unlocking of the action buttons reads the battle's action table
// (battle/action_table.h).
#include "sheet/character_sheet.h"

namespace velloran {

// One side: its derived values from the equipment already in the fields, and
// its action points into `actionPoints`.
void PrepareSide(const CharacterSheet& sheet, tk::Control& actionPoints);

}  // namespace velloran
