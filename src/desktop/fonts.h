// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fonts the windows ask for, mapped to faces a Linux desktop has.
#include <QFont>

#include "toolkit/control.h"

namespace velloran::desktop {

// "MS Sans Serif" -> PT Sans, "Monotype Corsiva" -> Z003. Needs a QGuiApplication.
void installFontSubstitutions();
// The Qt font for a toolkit font, sized in pixels.
QFont qtFont(const tk::Font& font);

}  // namespace velloran::desktop
