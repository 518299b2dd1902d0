// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every action of the battle with the buttons that run it for each side: the
// one table the wiring, the unlocking and the opponent read.
#include <array>
#include <cstdint>

#include "battle/actions.h"
#include "names/battle_window.h"

namespace velloran {

struct ActionRow {
  void (*act)(World& world, Side actor);
  // The hero's button and its handler's name as the battle window names it
  // (the attack's is plain "Click").
  tk::Name heroButton;
  const char* heroHandler;
  // The Monster's; empty for the potions, which only the hero has.
  tk::Name monsterButton;
  const char* monsterHandler;
  // The attribute whose value above the threshold unlocks the buttons at the
  // start; empty for the buttons always shown.
  tk::Name unlockedBy;
  std::int32_t threshold;
  bool needsBow;  // the shots
};
// Unlocking shows the hero's rows first in this order: strength, dexterity,
// wisdom, intelligence.
extern const std::array<ActionRow, 21> ActionTable;

// The row of a hero's or a Monster's button; null for any other control.
const ActionRow* ActionOfButton(tk::Name button);

// The last step of battle preparation: shows each side's buttons whose
// attribute passes its threshold, the hero's first; the shots need a bow.
void UnlockActions(World& world);

}  // namespace velloran
