// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The turn controller: each tick of the battle window's timer plays one turn of
// the Monster, with both sides' bookkeeping around it.
#include "game/world.h"

namespace velloran {

void Timer1Timer(World& world);

}  // namespace velloran
