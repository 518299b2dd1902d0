// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The equipment step: one slot of one side per call, during the start sequence.
#include "files/character_reading.h"
#include "files/item.h"
#include "game/world.h"

namespace velloran {

// Clears both sides' totals and the three flags, so that a repeated start
// sequence does not count an item twice.
void ResetEquipment(World& world);

// Shows the battle window and hides the start dialog. The start sequence has
// made its early save before (see EarlySave): hiding the dialog saves nothing.
void SwitchToBattleWindow(World& world);

// Adds the item's totals and writes its hint lines; the texts are the decoded
// values. An empty or non-numeric text fails with the integer conversion error.
void ApplyItem(tk::Control& picture, const CharacterSheet& sheet, const ItemReading& item);

// One slot step from what was read (files/character_reading): applies the
// item and shows its picture, then switches the windows (also when the slot is
// empty).
void EquipSlot(World& world, const CharacterSheet& sheet, const SlotReading& slot);
// The slot steps of one side; the left arm is skipped while TwoHanded.
void EquipSide(World& world, const CharacterSheet& sheet, const CharacterReading& reading);

}  // namespace velloran
