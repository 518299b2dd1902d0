#pragma once
// The start sequence run by "Принять", and the loading of one character.
#include <string>

#include "sheet/world.h"

namespace velloran {

void Button1Click(World& world);

void LoadCharacter(World& world, tk::Control& portrait, tk::Control& nameLabel, const CharacterSheet& sheet,
                   const std::string& name);
// The seven slot steps of one side; the left arm is skipped while TwoHanded.
void EquipSide(World& world, const CharacterSheet& sheet, const std::string& name);

}  // namespace velloran
