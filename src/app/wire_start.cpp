// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start_dialog.h"
#include "app/start_sequence.h"
#include "app/wiring.h"
#include "names/start_dialog_names.h"

namespace velloran {

// Connects the start dialog's events to their handlers. The closures hold world by reference, so
// it must outlive them.
void WireStartDialog(World& world) {
  tk::Form& f = *world.Form3;
  f.onActivate = [&world] { FormActivate(world); };
  // The "#" works from these three controls, not from the check box it reveals.
  for (tk::Name name : {StartDialog::Edit1, StartDialog::Button1, StartDialog::Edit2})
    f[name].onKeyPress = [&world](char32_t ch) { Button1KeyPress(world, ch); };
  f[StartDialog::CheckBox1].onClick = [&world] { CheckBox1Click(world); };
  f[StartDialog::Button1].onClick = [&world] { Button1Click(world); };
}

}  // namespace velloran
