// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/wiring.h"
#include "battle/action_table.h"

namespace velloran {

void WireHeroActions(World& world) {
  tk::Form& f = *world.Form1;
  // The function pointer is copied into each closure, and the side is fixed here as the hero.
  for (const ActionRow& row : ActionTable)
    f[row.heroButton].onClick = [&world, act = row.act] { act(world, Side::Hero); };
}

}  // namespace velloran
