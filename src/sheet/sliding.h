// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sheet windows slide open and shut, two pixels a tick.
#include <cstdint>

#include "toolkit/form.h"

namespace velloran {

constexpr int kSheetOpenWidth = 444;
// Shutting stops at the first width not above this one (206 from the even design widths).
constexpr int kSheetShutAbove = 207;

// One sheet window's slide. The wiring keeps it alive as long as the window.
struct SlidingSheet {
  tk::Form& form;
  // Form4 keeps its right edge still, so its left edge moves against the width.
  bool rightEdgeFixed = false;
  std::int32_t Expanded = 0;
};

// Whether the next tick would move the window.
bool SlideStepDue(const SlidingSheet& sheet);
// The slide timer runs only while a step is due, so an idle game does not wake.
void SyncSlideTimer(SlidingSheet& sheet);

void Image1Click(SlidingSheet& sheet);
void FormActivate(SlidingSheet& sheet);
void Timer1Timer(SlidingSheet& sheet);
void Button1Click(SlidingSheet& sheet);

}  // namespace velloran
