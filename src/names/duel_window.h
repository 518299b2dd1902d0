// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Сетевой бой" window, Form5: the names of its controls.
#include "toolkit/name.h"

namespace velloran::DuelWindow {

inline constexpr tk::Name AddressLabel{"AddressLabel"};  // "Адрес:"
inline constexpr tk::Name Addresses{"Addresses"};        // the host's addresses, one a line
inline constexpr tk::Name Address{"Address"};            // the guest types ADDRESS[:PORT]
inline constexpr tk::Name PortLabel{"PortLabel"};        // "Порт:"
inline constexpr tk::Name Port{"Port"};                  // the host's port
inline constexpr tk::Name CodeLabel{"CodeLabel"};        // "Код:"
inline constexpr tk::Name Code{"Code"};                  // the invitation code: shown by the host, typed by the guest
inline constexpr tk::Name Status{"Status"};              // "Ждём соперника…" and what became of the duel
inline constexpr tk::Name Button1{"Button1"};  // "Открыть" on the host, "Подключиться" on the guest

}  // namespace velloran::DuelWindow
