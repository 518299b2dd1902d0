// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The battle window, Form1: the names of the controls the game reads and writes.
#include "toolkit/name.h"

namespace velloran::BattleWindow {

inline constexpr tk::Name Form1{"Form1"};      // the window itself
inline constexpr tk::Name Label1{"Label1"};    // the hero's name
inline constexpr tk::Name Label2{"Label2"};    // the Monster's name
inline constexpr tk::Name Image1{"Image1"};    // the hero's portrait: opens the hero's sheet
inline constexpr tk::Name Image3{"Image3"};    // the Monster's portrait: opens the Monster's sheet
inline constexpr tk::Name Health{"Health"};    // the hero's gauge
inline constexpr tk::Name HealthM{"HealthM"};  // the Monster's gauge
inline constexpr tk::Name Image2{"Image2"};    // the field
inline constexpr tk::Name Hero{"Hero"};        // the figures on the field
inline constexpr tk::Name Monster{"Monster"};
inline constexpr tk::Name HeroAP{"HeroAP"};  // action points
inline constexpr tk::Name MonsterAp{"MonsterAp"};
inline constexpr tk::Name LastEvent{"LastEvent"};  // the last log line
inline constexpr tk::Name Memo1{"Memo1"};          // the log
inline constexpr tk::Name Memo2{"Memo2"};          // the hidden chronicle
inline constexpr tk::Name Button1{"Button1"};      // hidden: the battle-end save
inline constexpr tk::Name Press{"Press"};          // the press overlay of the hero's buttons
inline constexpr tk::Name Edit1{"Edit1"};          // the hidden command line
inline constexpr tk::Name Timer1{"Timer1"};        // the battle timer

// The hero's buttons.
inline constexpr tk::Name Image5{"Image5"};    // back
inline constexpr tk::Name Image6{"Image6"};    // forward
inline constexpr tk::Name Image4{"Image4"};    // attack
inline constexpr tk::Name Image17{"Image17"};  // stun
inline constexpr tk::Name Image31{"Image31"};  // piercing strike
inline constexpr tk::Name Image32{"Image32"};  // strong stun
inline constexpr tk::Name Image7{"Image7"};    // defend
inline constexpr tk::Name Image42{"Image42"};  // healing potion
inline constexpr tk::Name Image43{"Image43"};  // mana potion
inline constexpr tk::Name Image8{"Image8"};    // shot
inline constexpr tk::Name Image33{"Image33"};  // precise shot
inline constexpr tk::Name Image34{"Image34"};  // double shot
inline constexpr tk::Name Image35{"Image35"};  // double stunning shot
inline constexpr tk::Name Image9{"Image9"};    // drowning
inline constexpr tk::Name Image10{"Image10"};  // lightning
inline constexpr tk::Name Image11{"Image11"};  // rockfall
inline constexpr tk::Name Image12{"Image12"};  // fireball
inline constexpr tk::Name Image13{"Image13"};  // healing
inline constexpr tk::Name Image14{"Image14"};  // strengthening
inline constexpr tk::Name Image15{"Image15"};  // protection
inline constexpr tk::Name Image16{"Image16"};  // haste

// The Monster's buttons.
inline constexpr tk::Name Image20{"Image20"};  // back
inline constexpr tk::Name Image19{"Image19"};  // forward
inline constexpr tk::Name Image18{"Image18"};  // attack
inline constexpr tk::Name Image36{"Image36"};  // stun
inline constexpr tk::Name Image37{"Image37"};  // piercing strike
inline constexpr tk::Name Image38{"Image38"};  // strong stun
inline constexpr tk::Name Image21{"Image21"};  // defend
inline constexpr tk::Name Image22{"Image22"};  // shot
inline constexpr tk::Name Image39{"Image39"};  // precise shot
inline constexpr tk::Name Image40{"Image40"};  // double shot
inline constexpr tk::Name Image41{"Image41"};  // double stunning shot
inline constexpr tk::Name Image23{"Image23"};  // drowning
inline constexpr tk::Name Image24{"Image24"};  // lightning
inline constexpr tk::Name Image25{"Image25"};  // rockfall
inline constexpr tk::Name Image26{"Image26"};  // fireball
inline constexpr tk::Name Image27{"Image27"};  // healing
inline constexpr tk::Name Image28{"Image28"};  // strengthening
inline constexpr tk::Name Image29{"Image29"};  // protection
inline constexpr tk::Name Image30{"Image30"};  // haste

}  // namespace velloran::BattleWindow
