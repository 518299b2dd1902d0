// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's message boxes as modal Qt message boxes. Their nested event loop
// keeps the timers firing while a box is open.
#include "toolkit/services.h"

class QWidget;

namespace velloran::desktop {

// The window the game's boxes belong to: its framed window that is shown, the
// active one first, else the one created last (the battle window). A box is
// transient for it, so a window manager keeps the box above it and minimises
// and restores the two together. Null when no framed window is shown.
QWidget* BoxOwner();

class QtMessageService : public tk::MessageService {
 public:
  void message(const std::string& title, const std::string& text) override;
  void error(const std::string& title, const std::string& text) override;
  bool question(const std::string& title, const std::string& text) override;
};

}  // namespace velloran::desktop
