// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/recording.h"

#include "files/chronicle.h"
#include "names/battle_window_names.h"

namespace velloran {

// Encodes whatever LastEvent shows at the moment of the call, so its text must be set first.
void RecordChronicle(World& world) {
  const std::string line = EncodeChronicleLine((*world.Form1)[BattleWindow::LastEvent].text());
  (*world.Form1)[BattleWindow::Memo2].append(line);
}

}  // namespace velloran
