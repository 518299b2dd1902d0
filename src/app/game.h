#pragma once
// Start-up: the title, the four windows in their order, their wiring, and the
// start dialog shown. Both the desktop program and the scripted driver use it.
#include <memory>

#include "sheet/world.h"

namespace velloran {

// Builds and wires the whole game on the application and shows the start dialog.
std::unique_ptr<World> createGame(tk::Application& app);

}  // namespace velloran
