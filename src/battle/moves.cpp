// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping and defending: no re-seed, no refresh, no recompute.
#include "battle/actions.h"
#include "battle/fighter.h"
#include "toolkit/integer.h"
#include "ui/battle_window.h"

namespace velloran {

// Moves a fighter one unit nearer or farther for one action point, or trades the turn for more
// points and Defence. Without the turn an action changes nothing, and a step refused for its
// points or distance also keeps the turn. The turn is handed over last, after the new state and
// its log line are written. The two steps stop at distances 1 and 3.
void StepForward(World& world, Side side) {
  const Fighter actor = FighterOf(world, side);
  if (!HasTurn(world, actor)) return;
  const Fighter target = FighterOf(world, Opposite(side));
  const std::int32_t ap = actor.actionPoints();
  if (ap < 1 || world.battle.Distance <= 1) return;
  world.battle.Distance = tk::sub(world.battle.Distance, 1);
  PlaceFighters(world);
  actor.setActionPoints(tk::sub(ap, 1));
  LogLine(world, actor.displayName() + " подходит к " + target.displayName() + "у");
  HandOverTurn(world, actor);
}

void StepBack(World& world, Side side) {
  const Fighter actor = FighterOf(world, side);
  if (!HasTurn(world, actor)) return;
  const Fighter target = FighterOf(world, Opposite(side));
  const std::int32_t ap = actor.actionPoints();
  if (ap < 1 || world.battle.Distance >= 3) return;
  world.battle.Distance = tk::add(world.battle.Distance, 1);
  PlaceFighters(world);
  actor.setActionPoints(tk::sub(ap, 1));
  LogLine(world, actor.displayName() + " отходит от " + target.displayName() + "а");
  HandOverTurn(world, actor);
}

void Defend(World& world, Side side) {
  const Fighter actor = FighterOf(world, side);
  if (!HasTurn(world, actor)) return;
  const std::int32_t ap = actor.actionPoints();
  const std::int32_t dexterity = actor.sheet.get(Field::Dexterity);
  // The cap applies to the whole sum: with Dexterity 28, 4 points become 4 + 2 + 3 = 9, while 6
  // would reach 11 and are cut to 10.
  std::int32_t gained = tk::add(tk::add(ap, tk::div(dexterity, 14)), 3);
  if (gained > 10) gained = 10;
  actor.setActionPoints(gained);
  actor.defending = true;
  // Written into the displayed Defence, not the totals: the next recompute drops it.
  actor.sheet.add(Field::Defence, 10);
  LogLine(world, actor.displayName() + " защищается");
  HandOverTurn(world, actor);
}

}  // namespace velloran
