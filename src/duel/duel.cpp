// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/duel.h"

#include "duel/guest_duel.h"
#include "duel/host_duel.h"

namespace velloran {

// Builds the side the request names and gives the caller ownership; a host also opens its session,
// through the dispatch, before it is returned.
std::unique_ptr<Duel> OpenDuel(World& world, tk::Network& network, const DuelRequest& request) {
  if (request.role == DuelRole::Guest) return std::make_unique<GuestDuel>(world, network, request.where);
  auto host = std::make_unique<HostDuel>(world, network, request.where);
  world.app.dispatch([&] { host->open(); });
  return host;
}

}  // namespace velloran
