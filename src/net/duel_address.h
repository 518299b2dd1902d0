// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a guest joins: ADDRESS[:PORT], as typed or given to --join.
#include <cstdint>
#include <string>
#include <string_view>

namespace velloran::net {

struct DuelAddress {
  std::string host;  // a name, an IPv4 address, or an IPv6 address without brackets
  std::uint16_t port = 0;
};

// "192.168.1.5", "host:47470", "[fe80::1]:47470", "::1" (a bare IPv6 address
// takes the default port). Spaces around are dropped. Throws tk::Error with a
// Russian message for an empty address or a port that is no number in 1..65535.
DuelAddress ParseDuelAddress(std::string_view text);
// The address as a guest types it: "192.168.1.5:47470", "[2001:db8::5]:47470".
std::string ShownDuelAddress(const DuelAddress& address);
// A port typed alone ("--host 47470"); the same errors.
std::uint16_t ParsePort(std::string_view text);
// A port to listen at: the same, or 0 for any free one.
std::uint16_t ParseListenPort(std::string_view text);

}  // namespace velloran::net
