// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The machine's addresses a peer may reach it at, as the host's window shows
// them.
#include <string>
#include <vector>

namespace velloran::net {

// Every address of an interface that is up, IPv4 first, then IPv6 without the
// link-local ones (they need an interface named, which nobody types);
// loopback only when there is no other.
std::vector<std::string> LocalAddresses();

}  // namespace velloran::net
