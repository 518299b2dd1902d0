#include "app/start_sequence.h"

namespace velloran {

void Button1Click(World&) {}

void LoadCharacter(World&, tk::Control&, tk::Control&, const CharacterSheet&, const std::string&) {}

}  // namespace velloran
