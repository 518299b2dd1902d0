// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every action of the battle, written once for an acting side against the
// other side. The hero's and the Monster's click handlers are thin calls of these.
#include "game/world.h"

namespace velloran {

enum class Side { Hero, Monster };

inline Side Opposite(Side side) { return side == Side::Hero ? Side::Monster : Side::Hero; }

// Moves and defence.
void StepForward(World& world, Side actor);
void StepBack(World& world, Side actor);
void Defend(World& world, Side actor);

// Blows and shots; each ends with RefreshBattle whether or not it took place.
void Attack(World& world, Side actor);
void Stun(World& world, Side actor);
void PiercingStrike(World& world, Side actor);
void StrongStun(World& world, Side actor);
void Shot(World& world, Side actor);
void PreciseShot(World& world, Side actor);
void DoubleShot(World& world, Side actor);
void DoubleStunningShot(World& world, Side actor);

// Spells.
void Drowning(World& world, Side actor);
void Lightning(World& world, Side actor);
void Rockfall(World& world, Side actor);
void Fireball(World& world, Side actor);
void Healing(World& world, Side actor);
void Strengthening(World& world, Side actor);
void Protection(World& world, Side actor);
void Haste(World& world, Side actor);

// The hero's potions.
void HealingPotion(World& world);
void ManaPotion(World& world);

// Redraws both gauges and tests both fighters for death.
void RefreshBattle(World& world);
// Tests the loser; when it has fallen, rewards the winner and ends the battle.
void CheckDeath(World& world, Side winner, Side loser);

}  // namespace velloran
