// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Сетевой бой" window, Form5: the names of its controls.
#include "toolkit/name.h"

namespace velloran::DuelWindow {

inline constexpr tk::Name Form5{"Form5"};                  // the window itself
inline constexpr tk::Name AddressLabel{"AddressLabel"};    // "Адрес:"
inline constexpr tk::Name Addresses{"Addresses"};          // the host's addresses, one a line
inline constexpr tk::Name Address{"Address"};              // the guest types ADDRESS[:PORT]
inline constexpr tk::Name RouterLabel{"RouterLabel"};      // "Роутер:"
inline constexpr tk::Name Router{"Router"};                // what the home router did with the host's port
inline constexpr tk::Name PortLabel{"PortLabel"};          // "Порт:"
inline constexpr tk::Name Port{"Port"};                    // the host's port
inline constexpr tk::Name CodeLabel{"CodeLabel"};          // "Код:"
inline constexpr tk::Name Code{"Code"};                    // the invitation code: shown by the host, typed by the guest
inline constexpr tk::Name OpponentLabel{"OpponentLabel"};  // "Соперник:"
inline constexpr tk::Name Opponent{
    "Opponent"};                             // the other player's character: its values, read before the duel is taken
inline constexpr tk::Name Status{"Status"};  // what the duel waits for, and what became of it
inline constexpr tk::Name Button1{"Button1"};  // "Открыть" and "Отменить" on the host, "Подключиться" on the guest
inline constexpr tk::Name Button2{"Button2"};  // the guest's "Принять бой", once the host's hero is shown
inline constexpr tk::Name Button3{"Button3"};  // the host's "Скопировать приглашение": the invitation line
inline constexpr tk::Name Timer1{"Timer1"};  // the host's: looks at the router's answer while the duel waits

}  // namespace velloran::DuelWindow
