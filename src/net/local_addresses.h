// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The machine's addresses a peer may reach it at, for the host to show beside
// its port: IPv4 first, then IPv6 (global addresses before site-local ones);
// never a link-local address, which only works with an interface named;
// loopback only when there is no other.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velloran::net {

std::vector<std::string> LocalAddresses();

// One address of an interface, as the system lists it.
struct InterfaceAddress {
  enum class Family { V4, V6 } family = Family::V4;
  std::array<std::uint8_t, 16> bytes{};  // an IPv4 address in the first four
  bool up = true;
};
// The choice LocalAddresses makes, from a list of the interfaces' addresses.
std::vector<std::string> ReachableAddresses(const std::vector<InterfaceAddress>& addresses);

}  // namespace velloran::net
