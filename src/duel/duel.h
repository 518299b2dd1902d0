// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network duel wired into the game: the host plays the hero's side, the
// guest the Monster's with a character of its own data folder. Each game
// computes the battle itself from both characters, draws both sides chose
// together, and both players' clicks in the host's order, with the battle
// timer's bookkeeping at each turn change; the two compare a digest of the
// battle after every click. Headless: the desktop program and the driver only
// choose the network behind it.
#include <memory>
#include <string>

#include "duel/duel_window.h"
#include "game/world.h"
#include "toolkit/network.h"

namespace velloran {

class Duel {
 public:
  virtual ~Duel() = default;
};

// Right after createGame, while the windows are as designed: builds the
// "Сетевой бой" window and shows it, and turns the game into one side of a
// duel. The host opens the duel at once (a port that cannot be opened is said
// in an error box, and the window lets another be tried). The duel must live
// as long as the game runs; the network longer.
std::unique_ptr<Duel> OpenDuel(World& world, tk::Network& network, const DuelRequest& request);

}  // namespace velloran
