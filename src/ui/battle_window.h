// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The battle window: its layout, the log, the press effect and the portraits.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/world.h"
#include "names/battle_window_names.h"

namespace velloran {

// Builds Form1's controls from its layout table.
void BuildBattleWindow(World& world);

// What the window shows of a fighter's name: centred in its label (Label1,
// Label2 alike), cut at both sides when it is longer, in the window's font.
// Of the portrait it shows the top left, PortraitFrame (files/character_reading).
struct NameLabel {
  int width;
  tk::Font font;
};
NameLabel FighterNameLabel();

// Shows an event text in LastEvent and appends it, with a line break, to the log.
void LogLine(World& world, std::string_view text);

// The field positions of the two figures for a distance of 1 to 3.
int HeroLeftAt(int distance);
int MonsterLeftAt(int distance);
// Moves both figures to the places of the world's current distance.
void PlaceFighters(World& world);

// The twenty-one hero buttons, which share the press effect.
const std::vector<tk::Name>& HeroButtons();
// The Monster's nineteen buttons.
const std::vector<tk::Name>& MonsterButtons();
// Every action button of both sides, the potions included.
const std::vector<tk::Name>& ActionButtons();

// Press effect: the overlay over the pressed hero button, and off the window on release.
void ShowPress(World& world, tk::Control& button);
void Image4MouseUp(World& world);

// The portraits open the sheet windows.
void Image1Click(World& world);
void Image3Click(World& world);

}  // namespace velloran
