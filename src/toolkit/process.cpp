// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/process.h"

#include <csignal>

namespace tk {

void ignoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace tk
