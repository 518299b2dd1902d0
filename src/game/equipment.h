// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The equipment step: one slot of one side per call, during the start sequence.
#include <string>
#include <string_view>
#include <vector>

#include "files/item.h"
#include "files/paths.h"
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

// Checks the folders, item files and pictures of every slot, so that a link out
// of the characters' folder refuses the name before anything is read.
void CheckEquipmentPaths(const DataFolder& data, std::string_view name);

struct SlotReading;
struct CharacterReading;

// Reads one slot step's item and, for an item the slot takes, checks every
// value the step reads (the step's own integer conversion error) and reads
// its picture as the slot's picture shows it.
SlotReading ReadSlot(const OpenCharacter& folder, const CharacterSheet& sheet, const EquipmentSlot& slot);
// The slot steps of one side in their order; the left arm is left out behind
// a right arm's two-handed weapon or bow, as the step skips it.
std::vector<SlotReading> ReadSlots(const OpenCharacter& folder, const CharacterSheet& sheet);

// One slot step from what was read: applies the item and shows its picture,
// then switches the windows (also when the slot is empty).
void EquipSlot(World& world, const CharacterSheet& sheet, const SlotReading& slot);
// The same, read first. An unknown slot folder throws.
void EquipSlot(World& world, const CharacterSheet& sheet, std::string_view name, std::string_view slotFolder,
               tk::Control& picture);
// The slot steps of one side; the left arm is skipped while TwoHanded.
void EquipSide(World& world, const CharacterSheet& sheet, const CharacterReading& reading);
void EquipSide(World& world, const CharacterSheet& sheet, const std::string& name);

}  // namespace velloran
