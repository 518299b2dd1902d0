// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the net_channel harness and its seeds share: the code, the channel's
// fixed keys (so a seed's records open in the harness), and the byte that
// picks the reader.
#include "net/pake.h"

namespace velloran::fuzz {

inline const net::InvitationCode kChannelCode{{1, 2, 3, 4}};

enum class ChannelTarget : std::uint8_t { HostExchange, GuestExchange, Channel, InvitationLine, Count };

// The keys of the side that seals (the guest) and of the side that opens.
inline net::ChannelKeys SealingKeys() {
  net::ChannelKeys keys;
  keys.send.bytes.fill(0x47);
  keys.receive.bytes.fill(0x48);
  return keys;
}
inline net::ChannelKeys OpeningKeys() {
  net::ChannelKeys keys;
  keys.send.bytes.fill(0x48);
  keys.receive.bytes.fill(0x47);
  return keys;
}

}  // namespace velloran::fuzz
