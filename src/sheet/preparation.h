#pragma once
// Battle preparation: derived values, starting action points, unlocked actions.
#include "sheet/world.h"

namespace velloran {

// One side: its derived values from the equipment already in the fields, and
// its action points into `actionPoints`.
void PrepareSide(const CharacterSheet& sheet, tk::Control& actionPoints);

// Shows each side's buttons whose attribute passes its threshold, the hero's
// rows first; the shooting buttons need a bow.
void UnlockActions(World& world);

}  // namespace velloran
