// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/duel_network.h"

namespace velloran::desktop {

// Watches the network's descriptor for reading; network_ is declared first, so readyFd() has a
// constructed object.
DuelNetwork::DuelNetwork() : ready_(network_.readyFd(), QSocketNotifier::Read) {
  QObject::connect(&ready_, &QSocketNotifier::activated, &ready_, [this] { network_.deliver(); });
}

}  // namespace velloran::desktop
