// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/wiring.h"
#include "ui/battle_window.h"
#include "ui/command_line.h"
#include "ui/gauge.h"

namespace velloran {

// The closures keep references to the world and to some controls, so both must outlive the
// handlers set here.
void WireBattleWindow(World& world) {
  tk::Form& f = *world.Form1;
  namespace W = BattleWindow;
  for (tk::Name name : HeroButtons()) {
    tk::Control& button = f[name];
    // The capture refers to the control itself, not to the loop's local name, so it stays valid
    // after the loop. Press and release only change what is shown; the action hangs on onClick,
    // set in WireHeroActions.
    button.onMouseDown = [&world, &button](tk::MouseButton) { ShowPress(world, button); };
    button.onMouseUp = [&world](tk::MouseButton) { Image4MouseUp(world); };
  }
  f[W::Image1].onClick = [&world] { Image1Click(world); };
  f[W::Image3].onClick = [&world] { Image3Click(world); };

  // Gauges: the background, the log and the last event redraw both; each gauge sets its hint.
  f.onMouseMove = [&world] { FormMouseMove(world); };
  f[W::Memo1].onMouseMove = [&world] { FormMouseMove(world); };
  f[W::LastEvent].onMouseMove = [&world] { FormMouseMove(world); };
  f[W::Health].onMouseMove = [&world] { HealthMouseMove(world); };
  f[W::HealthM].onMouseMove = [&world] { HealthMMouseMove(world); };

  // The hidden command line.
  f.onKeyDown = [&world](int key) { FormKeyDown(world, key); };
  // The log gets the window's own key handler, so a key pressed there is treated the same way.
  f[W::Memo1].onKeyDown = [&world](int key) { FormKeyDown(world, key); };
  tk::Control& line = f[W::Edit1];
  line.onEnter = [&world] { Edit1Enter(world); };
  line.onExit = [&world] { Edit1Exit(world); };
  line.onChange = [&world] { Edit1Change(world); };
}

}  // namespace velloran
