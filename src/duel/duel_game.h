// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both sides of a duel change in the game, and the helpers they share.
#include <functional>
#include <memory>

#include "game/world.h"
#include "net/messages.h"

namespace velloran {

// Manual control for good: the battle timer never runs, the check box stays
// hidden ("#" shows nothing), and the hidden command line is not available.
void PrepareDuelGame(World& world);

// The battle was decided: CheckDeath hides every action button, and the two
// defend buttons are shown from the start until then.
bool BattleDecided(const World& world);

net::BonusTotals TotalsOf(const EquipmentBonus& bonus);
EquipmentBonus BonusOf(const net::BonusTotals& totals);

// Runs `leave` when the game ends, once, for as long as the returned guard lives.
std::shared_ptr<void> WhenGameEnds(tk::Application& app, std::function<void()> leave);

}  // namespace velloran
