// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two character sheet windows: Form2 for the hero, Form4 for the Monster.

#include "names/sheet_window_names.h"
#include "toolkit/form.h"

namespace velloran {

// Builds a sheet window's controls from its layout, at its place on the screen.
void BuildSheetWindow(tk::Form& form, bool hero);

}  // namespace velloran
