// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole game on the headless toolkit with nobody at it: no box is shown,
// the clock stands and the draws are fixed. What the workshop's preview and a
// duel's trial of a character run the start's steps on.
#include <memory>

#include "app/game.h"
#include "toolkit/application.h"
#include "toolkit/services.h"

namespace velloran {

struct HeadlessGame {
  explicit HeadlessGame(const DataFolder& data) : world(createGame(app, data)) {}
  tk::SilentMessages messages;  // the first error is the answer, thrown to the caller
  tk::FixedClock clock;
  tk::LinearRandom random{1};
  tk::Application app{messages, clock, random};
  std::unique_ptr<World> world;
};

}  // namespace velloran
