// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading one character into its sheet: the character file into the world's
// line buffer, then the portrait, the names and the values. Everything a
// character's load reads is read and checked first (ReadCharacter), so that
// the start sequence can read both characters before anything is shown or
// written, and then show them from what it read.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/item.h"
#include "files/paths.h"
#include "game/world.h"

namespace velloran {

// One slot step as read from the files: the item it equips, if any.
struct SlotReading {
  const EquipmentSlot* slot = nullptr;
  std::optional<tk::FilePath> file;  // the slot's first item file
  ItemReading item;                  // what that file holds
  // The item's picture, as the slot's picture control shows it; read only for
  // an item the slot takes.
  std::shared_ptr<const tk::Image> picture;
  // Whether the equipment step equips the item (a kind the slot takes).
  bool equips() const;
};

// What loading a character reads: its record, its portrait and the slot steps
// of its equipment, in the order the start sequence takes them (the left arm
// left out behind a two-handed weapon or a bow).
struct CharacterReading {
  std::string name;
  OpenCharacter folder;
  CharacterRecord raw;    // the record's lines as read
  CharacterRecord lines;  // decoded
  std::shared_ptr<const tk::Image> portrait;
  std::vector<SlotReading> slots;
};

// Reads and checks one character in the order loading and the equipment step
// use its files, and throws the error that step would show: a missing record
// "File not found", another `Cannot open file "<path>". <reason>`, a value line
// that is no 32-bit integer (the reserves for the hero only), a portrait or an
// item picture that cannot be read, an item value the step would fail on.
CharacterReading ReadCharacter(OpenCharacter folder, const CharacterSheet& sheet, const tk::Control& portrait);

// Reads the first 19 lines of the character's file into world.CharacterLines.
// A missing file throws "File not found"; any other failure
// `Cannot open file "<path>". <reason>`.
void ReadCharacterLines(World& world, std::string_view name);
// The same from another data folder.
void ReadCharacterLines(World& world, const DataFolder& data, std::string_view name);
// The same from another data folder.
void ReadCharacterLines(World& world, const DataFolder& data, std::string_view name);
// Lines 3..19 of world.CharacterLines decoded, line 2 emptied.
void DecodeCharacterLines(World& world);

// Shows what was read: the lines into world.CharacterLines, the portrait, the
// names, the sheet's values and, for the hero, the reserves and their hints.
void LoadCharacter(World& world, tk::Control& portrait, tk::Control& nameLabel, const CharacterSheet& sheet,
                   const CharacterReading& reading);
// The same, read first; the sheet's side tells the data folder (World::folderOf).
void LoadCharacter(World& world, tk::Control& portrait, tk::Control& nameLabel, const CharacterSheet& sheet,
                   const std::string& name);

}  // namespace velloran
