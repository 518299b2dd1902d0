// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/duel.h"

#include <cstdlib>
#include <string_view>

#include "duel/guest_duel.h"
#include "duel/host_duel.h"

namespace velloran {

// Only hands back a function: no PortMapping is made until that is called with the port.
PortMappingMaker RouterPortMapping() {
  // The one place the setting is read.
  if (const char* setting = std::getenv("VELLORAN_PORT_MAPPING"); setting && std::string_view(setting) == "off")
    return {};
  return [](std::uint16_t port) { return std::make_unique<net::PortMapping>(net::PortMapping::Settings{port}); };
}

std::unique_ptr<Duel> OpenDuel(World& world, tk::Network& network, const DuelRequest& request,
                               PortMappingMaker portMapping) {
  // The guest opens no port, so `portMapping` is dropped here.
  if (request.role == DuelRole::Guest) return std::make_unique<GuestDuel>(world, network, request);
  auto host = std::make_unique<HostDuel>(world, network, request.where, std::move(portMapping));
  // The callback holds the local `host` by reference, so it has to run before this function
  // returns and the pointer moves to the caller.
  world.app.dispatch([&] { host->open(); });
  return host;
}

}  // namespace velloran
