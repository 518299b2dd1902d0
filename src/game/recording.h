// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden chronicle of the battle window, Memo2, as the battle records it.
#include "game/world.h"

namespace velloran {

// Appends the chronicle line of the battle window's LastEvent to Memo2.
void RecordChronicle(World& world);

}  // namespace velloran
