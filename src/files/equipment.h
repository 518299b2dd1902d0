#pragma once
// The equipment step: one slot of one side per call, during the start sequence.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/item_format.h"
#include "sheet/character_sheet.h"
#include "toolkit/control.h"

namespace velloran {

struct World;

struct EquipmentSlot {
  std::string_view folder;    // below Characters/<name>/Equipement/
  std::string_view picture;   // the sheet's item picture
  std::u32string_view kinds;  // kind letters the slot accepts
};
// In the order the start sequence applies them.
extern const std::array<EquipmentSlot, 7> EquipmentSlots;
// The slot of a folder text; null for an unknown one.
const EquipmentSlot* FindEquipmentSlot(std::string_view folder);

// The first "*.wep" file of a folder in sorted name order, if any.
std::optional<std::filesystem::path> FirstItemFile(const std::filesystem::path& folder);

// Clears both sides' totals and the three flags, so that a repeated start
// sequence does not count an item twice.
void ResetEquipment(World& world);

// Shows the battle window and hides the start dialog; hiding runs its early
// save, whose errors pass to the caller.
void SwitchToBattleWindow(World& world);

// Adds the item's totals and writes its hint lines; the texts are the decoded
// values. An empty or non-numeric text fails with the integer conversion error.
void ApplyItem(tk::Control& picture, const CharacterSheet& sheet, char32_t kind, const std::string& minAt,
               const std::string& maxAt, const std::string& health, const std::string& mana,
               const std::string& streight, const std::string& dexterity, const std::string& intellegence,
               const std::string& wisdom, const std::string& defence);

// The two lines of an item file as the equipment step reads them; only those
// lines are read, each within the line bound.
ItemReading ReadItemFile(const std::filesystem::path& file);

// Checks the folders, item files and pictures of every slot, so that a link out
// of the characters' folder refuses the name before anything is read.
void CheckEquipmentPaths(std::string_view name);

// One slot step: finds, checks and applies the slot's item and loads its
// picture, then switches the windows (also when the slot is empty).
void EquipSlot(World& world, const CharacterSheet& sheet, std::string_view name, std::string_view slotFolder,
               tk::Control& picture);

}  // namespace velloran
