// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One side of the battle as an action sees it: everything an action reads or
// writes for its actor or its target, resolved once for the hero or the Monster.
#include <cstdint>
#include <string>

#include "battle/actions.h"
#include "game/world.h"
#include "toolkit/control.h"

namespace velloran {

struct Fighter {
  Side side;
  const CharacterSheet& sheet;
  tk::Control& ap;    // HeroAP or MonsterAp on the battle window
  tk::Control& name;  // Label1 or Label2
  bool& defending;
  std::int32_t& strengthTurns;
  std::int32_t& protectionTurns;
  std::int32_t& hasteTurns;
  EquipmentBonus& bonus;
  std::int32_t turnToAct;       // the HeroTurn value that lets this side act
  std::int32_t turnHandedOver;  // the HeroTurn value its successful action leaves

  // Action points are a caption: parsed on every read.
  std::int32_t actionPoints() const;
  void setActionPoints(std::int32_t value) const;
  const std::string& displayName() const { return name.text(); }
};

Fighter FighterOf(World& world, Side side);

bool HasTurn(const World& world, const Fighter& actor);
// The last change of every action that took place.
void HandOverTurn(World& world, const Fighter& actor);
// Weapon attacks and spells re-seed the generator from the clock before anything else.
void ReseedRandom(World& world);

}  // namespace velloran
