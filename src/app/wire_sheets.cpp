// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

#include "app/wiring.h"
#include "names/sheet_window_names.h"
#include "sheet/skill_points.h"
#include "sheet/sliding.h"

namespace velloran {
namespace {

void WireSlidingSheet(tk::Form& form, bool rightEdgeFixed) {
  // The closures share the slide state, so it lives exactly as long as the window's handlers.
  auto sheet = std::make_shared<SlidingSheet>(SlidingSheet{form, rightEdgeFixed});
  form[SheetWindow::Image1].onClick = [sheet] { Image1Click(*sheet); };
  form.onActivate = [sheet] { FormActivate(*sheet); };
  form[SheetWindow::Timer1].onTimer = [sheet] { Timer1Timer(*sheet); };
  form[SheetWindow::Button1].onClick = [sheet] { Button1Click(*sheet); };
  // From the design widths a step is due, so the timer starts running.
  SyncSlideTimer(*sheet);
}

}  // namespace

void WireSheetWindows(World& world) {
  WireSlidingSheet(*world.Form2, false);
  WireSlidingSheet(*world.Form4, true);
  tk::Form& hero = *world.Form2;
  hero[SheetWindow::P1].onClick = [&world] { P1Click(world.hero()); };
  hero[SheetWindow::P2].onClick = [&world] { P2Click(world.hero()); };
  hero[SheetWindow::P3].onClick = [&world] { P3Click(world.hero()); };
  hero[SheetWindow::P4].onClick = [&world] { P4Click(world.hero()); };
}

}  // namespace velloran
