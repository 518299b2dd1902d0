// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A character of a duel tried before the duel is taken: the one a player is
// about to send, and the one the other player sent.
#include <string>

#include "battle/actions.h"
#include "files/paths.h"

namespace velloran {

// Loads the character from `data` as the start sequence will load it on that
// side, in a headless game of its own, so whatever the start would refuse is
// refused now, with the same message ("File not found", a value line that is
// no number). Returns what a player reads of it before taking the duel: its
// values as the battle will begin with them.
std::string TryCharacter(const DataFolder& data, const std::string& name, Side side);

}  // namespace velloran
