// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network duel wired into the game: the host plays the hero's side, the
// guest the Monster's with a character of its own data folder. Each game
// computes the battle itself from both characters, draws both sides chose
// together, and both players' clicks in the host's order, with the battle
// timer's bookkeeping at each turn change; the two compare a digest of the
// battle after every click. Headless: the desktop program and the driver only
// choose the network behind it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "duel/duel_window.h"
#include "game/world.h"
#include "net/port_mapping.h"
#include "toolkit/network.h"

namespace velloran {

class Duel {
 public:
  virtual ~Duel() = default;
  // For the driver and the tests: blocks until the home router has answered
  // the host (two seconds at most) and shows its answer.
  virtual void waitForRouter() {}
};

// Asks the home router to open the host's port once it listens; empty asks
// nobody. The mapping lives while the duel waits and fights, and goes with it.
using PortMappingMaker = std::function<std::unique_ptr<net::PortMapping>(std::uint16_t port)>;
// The router asked by UPnP IGD and NAT-PMP, the way the programs ask it;
// empty when the environment holds VELLORAN_PORT_MAPPING=off, as the tests and
// CI set it: asking sends to the real network.
PortMappingMaker RouterPortMapping();

// Right after createGame, while the windows are as designed: builds the
// "Сетевой бой" window and shows it, and turns the game into one side of a
// duel. The host opens the duel at once (a port that cannot be opened is said
// in an error box, and the window lets another be tried) and asks the router
// with `portMapping`; the guest's window is filled from the request. The duel must live
// as long as the game runs; the network longer.
std::unique_ptr<Duel> OpenDuel(World& world, tk::Network& network, const DuelRequest& request,
                               PortMappingMaker portMapping = {});

}  // namespace velloran
