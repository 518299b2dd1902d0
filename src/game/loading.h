#pragma once
// Loading one character into its sheet: the character file into the world's
// line buffer, then the portrait, the names and the values.
#include <string>
#include <string_view>

#include "game/world.h"

namespace velloran {

// Reads the first 19 lines of the character's file into world.CharacterLines.
// A missing file throws "File not found"; any other failure
// `Cannot open file "<path>". <reason>`.
void ReadCharacterLines(World& world, std::string_view name);
// The same from another data folder.
void ReadCharacterLines(World& world, const DataFolder& data, std::string_view name);
// Lines 3..19 of world.CharacterLines decoded, line 2 emptied.
void DecodeCharacterLines(World& world);

// The file is read and every value checked before anything is shown, so a
// damaged one changes nothing on screen. The sheet's side tells the data folder
// (World::folderOf).
void LoadCharacter(World& world, tk::Control& portrait, tk::Control& nameLabel, const CharacterSheet& sheet,
                   const std::string& name);

}  // namespace velloran
