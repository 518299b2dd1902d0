#include "app/start_dialog.h"
#include "app/start_sequence.h"
#include "app/wiring.h"

namespace velloran {

void WireStartDialog(World& world) {
  tk::Form& f = *world.Form3;
  f.onActivate = [&world] { FormActivate(world); };
  for (const char* name : {"Edit1", "Button1", "Edit2"})
    f[name].onKeyPress = [&world](char32_t ch) { Button1KeyPress(world, ch); };
  f["CheckBox1"].onClick = [&world] { CheckBox1Click(world); };
  f["Button1"].onClick = [&world] { Button1Click(world); };
}

}  // namespace velloran
