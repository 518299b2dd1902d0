// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sliding.h"

#include "names/sheet_window_names.h"

namespace velloran {

// Slides a sheet window by comparing its width with the target that Expanded selects. Clicking the
// picture or activating the window only changes that target; the timer handler does the moving.
// Each of them ends by syncing the timer with this same test, so it stops once the target is
// reached.
bool SlideStepDue(const SlidingSheet& s) {
  const int width = s.form.width();
  return (s.Expanded == 1 && width < kSheetOpenWidth) || (s.Expanded == 0 && width > kSheetShutAbove);
}

void SyncSlideTimer(SlidingSheet& s) { s.form[SheetWindow::Timer1].setEnabled(SlideStepDue(s)); }

void Image1Click(SlidingSheet& s) {
  // A click in mid-slide reverses it from the current width.
  s.Expanded = s.Expanded == 0 ? 1 : 0;
  SyncSlideTimer(s);
}

void FormActivate(SlidingSheet& s) {
  s.Expanded = 0;
  SyncSlideTimer(s);
}

void Timer1Timer(SlidingSheet& s) {
  tk::Form& f = s.form;
  // The last opening step takes 442 to 444, the last shutting step 208 to 206.
  if (s.Expanded == 1 && f.width() < kSheetOpenWidth) {
    f.setWidth(f.width() + 2);
    if (s.rightEdgeFixed) f.setLeft(f.left() - 2);
  }
  if (s.Expanded == 0 && f.width() > kSheetShutAbove) {
    f.setWidth(f.width() - 2);
    if (s.rightEdgeFixed) f.setLeft(f.left() + 2);
  }
  SyncSlideTimer(s);
}

void Button1Click(SlidingSheet& s) { s.form.hide(); }

}  // namespace velloran
