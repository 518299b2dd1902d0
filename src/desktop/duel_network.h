// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network of a duel in the desktop program: the TCP network, its events
// handed to the game whenever Qt's event loop sees them waiting. Made only
// when a duel opens, so a game without one starts nothing of the network.
#include <QSocketNotifier>

#include "net/tcp_network.h"

namespace velloran::desktop {

class DuelNetwork {
 public:
  DuelNetwork();
  DuelNetwork(const DuelNetwork&) = delete;
  DuelNetwork& operator=(const DuelNetwork&) = delete;

  net::TcpNetwork& network() { return network_; }

 private:
  net::TcpNetwork network_;  // outlives the notifier: its goodbye comes last
  QSocketNotifier ready_;
};

}  // namespace velloran::desktop
