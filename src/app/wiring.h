// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connects each control's events to the handler that carries out its rule.
// One file per area, so that each area's wiring sits beside its kind of rules.
#include "game/world.h"

namespace velloran {

void WireStartDialog(World& world);   // wire_start.cpp
void WireBattleWindow(World& world);  // wire_battle_window.cpp: press, portraits, log, gauges, command line
void WireSheetWindows(World& world);  // wire_sheets.cpp: sliding, skill points, closing
void WireHeroActions(World& world);   // wire_hero.cpp: the hero's action buttons
void WireMonster(World& world);       // wire_monster.cpp: the Monster's buttons and the turn timer
void WireSaving(World& world);        // wire_saving.cpp: the two saves and the close of the battle window

}  // namespace velloran
