// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start dialog Form3 and its handlers.
#include "game/world.h"

namespace velloran {

void BuildStartDialog(World& world);

void FormActivate(World& world);                  // Form3 becomes active
void Button1KeyPress(World& world, char32_t ch);  // "#" reveals manual control
void CheckBox1Click(World& world);                // manual control on or off

}  // namespace velloran
