// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The health and mana gauges of the battle window.
#include "game/world.h"

namespace velloran {

// Draws one fighter's 90 x 40 gauge from its sheet.
void DrawGauge(tk::Control& gauge, const CharacterSheet& sheet);
// Mouse over the window's background, the log or the last event: both gauges.
void FormMouseMove(World& world);
// Mouse over a gauge: its hint with the exact numbers.
void HealthMouseMove(World& world);
void HealthMMouseMove(World& world);

}  // namespace velloran
