// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up: the title, the four windows in their order, their wiring, and the
// start dialog shown. The desktop program, the scripted driver and the
// workshop's preview all start the game here.
#include <memory>

#include "files/paths.h"
#include "game/world.h"

namespace velloran {

// Builds and wires the whole game on the application, playing in `data`, and
// shows the start dialog.
std::unique_ptr<World> createGame(tk::Application& app, DataFolder data);

}  // namespace velloran
