// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt keys as the virtual-key codes the game's key handlers expect.
class QKeyEvent;

namespace velloran::desktop {

// 0 when the key has no code of its own.
int virtualKey(int qtKey, char32_t character);
int virtualKey(const QKeyEvent& event);

}  // namespace velloran::desktop
