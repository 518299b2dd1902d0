// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What of the game's windows a duel mirrors from the host onto the guest: the
// battle window and both sheets, but for what stays each player's own.
#include "net/mirror.h"

namespace velloran::net {

// Mirrored: every caption, text, visibility, place and hint of the battle
// window and the two sheets, and the pictures loaded into them (portraits,
// items). Each player's own: the command line, the battle timer, the press
// overlay, the slide timers, whether a button takes clicks, and the windows'
// own places (so each player slides sheets alone). The two gauges are drawn on
// each side from the mirrored sheets. The chronicle's lines must be lines of a
// chronicle, as the guest stores them with its character.
MirrorPlan BattlePlan(tk::Form& battleWindow, tk::Form& heroSheet, tk::Form& monsterSheet);

}  // namespace velloran::net
