#include "app/wiring.h"
#include "ui/battle_window.h"
#include "ui/command_line.h"
#include "ui/gauge.h"

namespace velloran {

void WireBattleWindow(World& world) {
  tk::Form& f = *world.Form1;
  for (const std::string& name : HeroButtons()) {
    tk::Control& button = f[name];
    button.onMouseDown = [&world, &button](tk::MouseButton) { ShowPress(world, button); };
    button.onMouseUp = [&world](tk::MouseButton) { Image4MouseUp(world); };
  }
  f["Image1"].onClick = [&world] { Image1Click(world); };
  f["Image3"].onClick = [&world] { Image3Click(world); };

  // Gauges: the background, the log and the last event redraw both; each gauge sets its hint.
  f.onMouseMove = [&world] { FormMouseMove(world); };
  f["Memo1"].onMouseMove = [&world] { FormMouseMove(world); };
  f["LastEvent"].onMouseMove = [&world] { FormMouseMove(world); };
  f["Health"].onMouseMove = [&world] { HealthMouseMove(world); };
  f["HealthM"].onMouseMove = [&world] { HealthMMouseMove(world); };

  // The hidden command line.
  f.onKeyDown = [&world](int key) { FormKeyDown(world, key); };
  f["Memo1"].onKeyDown = [&world](int key) { FormKeyDown(world, key); };
  tk::Control& line = f["Edit1"];
  line.onEnter = [&world] { Edit1Enter(world); };
  line.onExit = [&world] { Edit1Exit(world); };
  line.onChange = [&world] { Edit1Change(world); };
}

}  // namespace velloran
