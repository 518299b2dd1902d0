#pragma once
// The start sequence run by "Принять", and the loading of one character.
#include <string>

#include "sheet/world.h"

namespace velloran {

void Button1Click(World& world);

void LoadCharacter(World& world, tk::Control& portrait, tk::Control& nameLabel, const CharacterSheet& sheet,
                   const std::string& name);

}  // namespace velloran
