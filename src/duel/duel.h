// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network duel wired into the game: the host plays the hero's side, the
// guest the Monster's with a character of its own data folder. The host's
// game is the one truth, under manual control; the guest's windows mirror it
// and its clicks on the Monster's buttons go to the host's handlers. Headless:
// the desktop program and the driver only choose the network behind it.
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
