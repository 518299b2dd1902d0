// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start sequence run by "Принять", in its two steps: reading and checking
// both characters, which changes nothing, and showing the battle from what was
// read. The game takes the hero's lock before the reading and makes its early
// save between the two; the workshop's preview and a duel's trial of a
// character run the same steps without either.
#include <functional>

#include "files/character_reading.h"
#include "game/world.h"

namespace velloran {

struct StartReading {
  CharacterReading hero, monster;
};

// Both characters the start dialog names, each from its side's data folder,
// read and checked as the start reads them; the first fault is thrown
// (ReadRefusal). `opened` runs once both are checked and their folders
// opened, before any of their files is read.
StartReading ReadStart(const World& world, const std::function<void(const OpenCharacter& hero)>& opened = {});

// One side shown from what was read: loaded into its sheet, equipped and
// prepared for the battle.
void ShowSide(World& world, ReadAs side, const CharacterReading& reading);
// The battle shown: the equipment's totals cleared, so that a start after a
// failed one counts no item twice, both sides shown, the actions unlocked.
void ShowStart(World& world, const StartReading& start);

void Button1Click(World& world);

}  // namespace velloran
