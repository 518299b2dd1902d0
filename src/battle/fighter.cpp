// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/fighter.h"

#include "names/battle_window_names.h"
#include "toolkit/integer.h"

namespace velloran {

// Gathers what an action needs for one side into a Fighter and passes the turn between the sides.
// A Fighter holds references into the world, so a change made through it is at once a change to
// the battle.
std::int32_t Fighter::actionPoints() const { return tk::toInt(ap.text()); }

void Fighter::setActionPoints(std::int32_t value) const { ap.setText(tk::fromInt(value)); }

Fighter FighterOf(World& world, Side side) {
  tk::Form& f = *world.Form1;
  BattleState& b = world.battle;
  if (side == Side::Hero) {
    // The values are matched to the members by position, so their order must follow the struct.
    // The closing 1 and 0 let the hero act while HeroTurn is 1 and leave 0 behind; the Monster's
    // pair is the reverse.
    return Fighter{side,
                   world.hero(),
                   f[BattleWindow::HeroAP],
                   f[BattleWindow::Label1],
                   b.HeroDefending,
                   b.HeroStrengthTurns,
                   b.HeroProtectionTurns,
                   b.HeroHasteTurns,
                   world.HeroBonus,
                   1,
                   0};
  }
  return Fighter{side,
                 world.monster(),
                 f[BattleWindow::MonsterAp],
                 f[BattleWindow::Label2],
                 b.MonsterDefending,
                 b.MonsterStrengthTurns,
                 b.MonsterProtectionTurns,
                 b.MonsterHasteTurns,
                 world.MonsterBonus,
                 0,
                 1};
}

// A HeroTurn other than 0 or 1 would let neither side act.
bool HasTurn(const World& world, const Fighter& actor) { return world.battle.HeroTurn == actor.turnToAct; }

void HandOverTurn(World& world, const Fighter& actor) { world.battle.HeroTurn = actor.turnHandedOver; }

void ReseedRandom(World& world) { world.app.random.reseed(world.app.clock.counter()); }

}  // namespace velloran
