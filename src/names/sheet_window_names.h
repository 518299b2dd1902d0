// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two character sheet windows, Form2 (the hero's) and Form4 (the
// Monster's): the names of the controls the game reads and writes besides the
// sheet's fields (names/fields.h).
#include "toolkit/name.h"

namespace velloran::SheetWindow {

// The windows themselves.
inline constexpr tk::Name Form2{"Form2"};  // the hero's
inline constexpr tk::Name Form4{"Form4"};  // the Monster's

inline constexpr tk::Name Image1{"Image1"};    // the corner picture: slides the window open and shut
inline constexpr tk::Name Label9{"Label9"};    // the character's name
inline constexpr tk::Name Button1{"Button1"};  // "Закрыть"
inline constexpr tk::Name Timer1{"Timer1"};    // the slide timer
// The hero's skill point buttons beside Streight, Dexterity, Intellegence, Wisdom.
inline constexpr tk::Name P1{"P1"};
inline constexpr tk::Name P2{"P2"};
inline constexpr tk::Name P3{"P3"};
inline constexpr tk::Name P4{"P4"};
// The item pictures of the seven slots.
inline constexpr tk::Name Image2{"Image2"};  // head
inline constexpr tk::Name Image3{"Image3"};  // body
inline constexpr tk::Name Image4{"Image4"};  // right arm
inline constexpr tk::Name Image5{"Image5"};  // left arm
inline constexpr tk::Name Image6{"Image6"};  // feet
inline constexpr tk::Name Image7{"Image7"};  // ring
inline constexpr tk::Name Image8{"Image8"};  // talisman

}  // namespace velloran::SheetWindow
