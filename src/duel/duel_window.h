// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Сетевой бой" window, Form5, built from a layout table like the game's
// four windows, one table for each side of a duel.
#include <string>

#include "app/duel_options.h"
#include "names/duel_window_names.h"
#include "toolkit/application.h"

namespace velloran {

// Created after the game's four windows, so the start dialog stays the main
// window; hidden until the duel shows it.
tk::Form& BuildDuelWindow(tk::Application& app, DuelRole role);

// The window's status line.
void ShowDuelStatus(tk::Form& window, const std::string& text);

}  // namespace velloran
