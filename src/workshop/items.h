// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A character's seven slots and the items in them: listing, making, editing,
// renaming and deleting items, within what the item file can hold.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/item.h"

namespace workshop {

namespace fs = std::filesystem;

struct ItemEntry {
  std::string name;  // the file name without ".wep"
  fs::path file;
  fs::path picture;       // <name>.jpg beside it, letter case resolved; may be missing
  bool equipped = false;  // the first in sorted order: the one the game takes
  bool fits = false;      // its kind is one the slot accepts
  velloran::ItemReading reading;
  std::string problem;  // why it cannot be read
  // Russian: why the game would stop the battle's start on it, were it the
  // slot's first item (a value that is no number, a missing picture).
  std::string refusal;
};

struct SlotView {
  const velloran::EquipmentSlot* slot;
  std::string_view title;  // Russian
  int width, height;       // the slot's frame on the sheet window
  fs::path folder;         // the slot folder, letter case resolved
  std::vector<ItemEntry> items;
};

// The slot's Russian name: "Правая рука" for RightArm and so on.
std::string_view SlotTitle(const velloran::EquipmentSlot& slot);
// The kind's Russian word, as the game's hint writes it.
std::string_view KindTitle(char kind);
// The size of the slot's frame on the game's sheet window.
std::pair<int, int> SlotFrameSize(const velloran::EquipmentSlot& slot);

// <data>/Characters/<character>/Equipement/<slot>, letter case resolved.
fs::path SlotFolder(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot);

// The seven slots in the game's order, each with its items in sorted order.
std::vector<SlotView> ReadEquipment(const fs::path& data, const std::string& character);

// The values of an item as the workshop shows them, each by the sheet field
// it adds to, in the order the sheet window lists them.
struct ItemField {
  tk::Name field;          // Field::MinAt, Field::Defence, Field::Health, ...
  std::string_view label;  // beside its box: "Атака от", "+ Е.Ж."
  std::string_view name;   // in a refusal: "наименьшая атака", "Е.Ж."
  std::string velloran::ItemValues::*member;
};
extern const std::array<ItemField, 9> ItemFields;
const ItemField& ItemFieldOf(tk::Name field);
// Whether an item of `kind` has the value: a weapon its attack, armour its
// defence, every item its six bonuses.
bool KindHasField(char kind, tk::Name field);

// Why each value of an item cannot be written so that the game reads it back,
// in Russian, by field; the values its kind has not are not looked at.
std::vector<std::pair<tk::Name, std::string>> ItemFieldProblems(const velloran::ItemValues& item);
// Why an item cannot be written so that the game reads it back, in Russian,
// or nothing: the kind against the slot, then the first value refused.
std::optional<std::string> ItemProblem(const velloran::EquipmentSlot& slot, const velloran::ItemValues& item);
// A warning that does not stop the item: an attack whose minimum is above its maximum.
std::optional<std::string> ItemWarning(const velloran::ItemValues& item);
// Why an item cannot be saved without a picture chosen for it.
inline constexpr std::string_view PictureMissing = "Выберите картинку: без неё игра не начнёт бой.";
// The item file's bytes; throws tk::Error when refused.
std::string ItemFileBytes(const velloran::EquipmentSlot& slot, const velloran::ItemValues& item);

struct ItemChange {
  std::string name;          // the item's name, new or kept
  std::string previousName;  // empty for a new item; else the name it had
  velloran::ItemValues values;
  std::string pictureJpeg;  // the picture at the slot's size; empty: keep the old one
};
// Writes <name>.wep and its picture; a renamed item leaves no file under its
// old name. Refused for a hero that a running game holds.
void SaveItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
              const ItemChange& change);
// Moves <name>.wep and its picture into <data>/.deleted/<character>/Equipement/<slot>/.
void DeleteItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
                const std::string& name);

// «Надеть»: the game wears the first item of a slot in name order, so an item
// is put on by renaming it to sort first: "!" before its name, one more than
// the first item's name begins with. What that will be, or why the game would
// not wear it there (already worn, not read, not for the slot, refused).
struct WearPlan {
  std::string newName;  // the item's name after the rename
  std::optional<std::string> problem;
};
WearPlan PlanWearing(const SlotView& slot, const ItemEntry& item);
// The question asked before the rename, naming both names.
std::string WearQuestion(const ItemEntry& item, const WearPlan& plan);
// Renames the item and its picture as planned, never over another file;
// refused for a hero that a running game holds. Throws Refusal.
void WearItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
              const std::string& name, const WearPlan& plan);

// An item deleted alone, waiting in <data>/.deleted/<folder>/Equipement/<slot>/.
struct DeletedItem {
  std::string folder;  // below .deleted: "Ян", or "Ян (2)" when "Ян" keeps a deleted character
  std::string hero;    // the character it comes back to
  const velloran::EquipmentSlot* slot;
  std::string name;  // its file name without ".wep"
  fs::path file;
  fs::path picture;  // may be missing
};
// Every item deleted alone, by folder, slot and name; the items of a deleted
// character are not listed (they come back with it).
std::vector<DeletedItem> ListDeletedItems(const fs::path& data);
// Why a deleted item cannot come back to its hero's slot now, in Russian, or nothing.
std::optional<std::string> RestoreItemProblem(const fs::path& data, const DeletedItem& item);
// Moves the item and its picture back into its hero's slot, under the name it
// is kept by; the folders it leaves empty in .deleted go. Throws Refusal.
void RestoreItem(const fs::path& data, const DeletedItem& item);
// After a rename of a character: the items deleted from it while it had its
// old name follow it, so that they come back to it. What cannot be moved
// stays where it was.
void MoveDeletedItems(const fs::path& data, const std::string& oldName, const std::string& newName);

}  // namespace workshop
