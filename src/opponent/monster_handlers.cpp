/*
 * Forwards each button's click to one shared battle action with Side::Monster, keeping no state
 * and testing nothing on the way. All handlers have the same signature, so two swapped calls would
 * still compile.
 */
#include "opponent/monster_handlers.h"

#include "battle/actions.h"

namespace velloran {

void Image18Click(World& world) { Attack(world, Side::Monster); }
void Image36Click(World& world) { Stun(world, Side::Monster); }
void Image37Click(World& world) { PiercingStrike(world, Side::Monster); }
void Image38Click(World& world) { StrongStun(world, Side::Monster); }
void Image22Click(World& world) { Shot(world, Side::Monster); }
void Image39Click(World& world) { PreciseShot(world, Side::Monster); }
void Image40Click(World& world) { DoubleShot(world, Side::Monster); }
void Image41Click(World& world) { DoubleStunningShot(world, Side::Monster); }
// The rules in choose_monster_action.cpp test the visibility of this same button before choosing
// Drowning, so the pairing must agree there and here.
void Image23Click(World& world) { Drowning(world, Side::Monster); }
void Image24Click(World& world) { Lightning(world, Side::Monster); }
void Image25Click(World& world) { Rockfall(world, Side::Monster); }
void Image26Click(World& world) { Fireball(world, Side::Monster); }
void Image27Click(World& world) { Healing(world, Side::Monster); }
void Image28Click(World& world) { Strengthening(world, Side::Monster); }
void Image29Click(World& world) { Protection(world, Side::Monster); }
void Image30Click(World& world) { Haste(world, Side::Monster); }
void Image21Click(World& world) { Defend(world, Side::Monster); }
// The numbers do not follow the order of the list: 19 steps forward, 20 steps back and 21 defends.
void Image19Click(World& world) { StepForward(world, Side::Monster); }
void Image20Click(World& world) { StepBack(world, Side::Monster); }

}  // namespace velloran
