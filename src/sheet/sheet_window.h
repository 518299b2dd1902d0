#pragma once
// The two character sheet windows: Form2 for the hero, Form4 for the Monster.
#include "sheet/world.h"

namespace velloran {

// Builds a sheet window's controls and creates its sheet in the world.
void BuildSheetWindow(World& world, tk::Form& form, bool hero);

// The value fields of a sheet, in the order of the window's columns.
const std::vector<const char*>& SheetFields();

}  // namespace velloran
