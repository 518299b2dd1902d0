// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start sequence run by "Принять".
#include "game/world.h"

namespace velloran {

void Button1Click(World& world);

}  // namespace velloran
