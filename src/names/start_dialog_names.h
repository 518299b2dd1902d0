// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start dialog, Form3: the names of its controls.
#include "toolkit/name.h"

namespace velloran::StartDialog {

inline constexpr tk::Name Form3{"Form3"};          // the window itself
inline constexpr tk::Name Edit1{"Edit1"};          // the hero's name
inline constexpr tk::Name Edit2{"Edit2"};          // the Monster's name
inline constexpr tk::Name Button1{"Button1"};      // "Принять"
inline constexpr tk::Name CheckBox1{"CheckBox1"};  // "Ручное управление", shown by "#"
inline constexpr tk::Name Image1{"Image1"};

}  // namespace velloran::StartDialog
