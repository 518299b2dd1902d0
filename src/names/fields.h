// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fields of a character sheet: the labels of a sheet window (Form2 for the
// hero, Form4 for the Monster) that hold one character's values.
#include <array>

#include "toolkit/name.h"

namespace velloran::Field {

inline constexpr tk::Name Health{"Health"};
inline constexpr tk::Name Mana{"Mana"};
inline constexpr tk::Name Streight{"Streight"};
inline constexpr tk::Name Dexterity{"Dexterity"};
inline constexpr tk::Name Intellegence{"Intellegence"};
inline constexpr tk::Name Wisdom{"Wisdom"};
inline constexpr tk::Name MaxHealth{"MaxHealth"};
inline constexpr tk::Name MaxMana{"MaxMana"};
inline constexpr tk::Name MaxStreight{"MaxStreight"};
inline constexpr tk::Name MaxDexterity{"MaxDexterity"};
inline constexpr tk::Name MaxIntellegence{"MaxIntellegence"};
inline constexpr tk::Name MaxWisdom{"MaxWisdom"};
inline constexpr tk::Name Defence{"Defence"};
inline constexpr tk::Name MinAt{"MinAt"};
inline constexpr tk::Name MaxAt{"MaxAt"};
inline constexpr tk::Name Resist{"Resist"};
inline constexpr tk::Name Now{"Now"};    // experience
inline constexpr tk::Name Next{"Next"};  // experience of the next level
inline constexpr tk::Name Gold{"Gold"};
inline constexpr tk::Name NewLevel{"NewLevel"};  // the hero's unspent skill points
// For a record line that loads into no field.
inline constexpr tk::Name None{""};

// The values of a sheet in the order of the window's columns (NewLevel, the
// hero's alone, is not among them).
inline constexpr std::array<tk::Name, 19> SheetValues{Health,          Mana,      Streight, Dexterity,   Intellegence,
                                                      Wisdom,          MaxHealth, MaxMana,  MaxStreight, MaxDexterity,
                                                      MaxIntellegence, MaxWisdom, Defence,  MinAt,       MaxAt,
                                                      Resist,          Now,       Next,     Gold};

}  // namespace velloran::Field
