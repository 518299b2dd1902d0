/*
 * Gives each of the hero's battle buttons a handler of its own that passes the world on to the
 * matching action with the hero as the acting side. The handlers keep no state and test nothing
 * themselves, so any condition on an action belongs in the action, where it holds for both sides.
 * WireHeroActions binds the table's actions to the buttons directly, without going through these
 * functions.
 */
#include "battle/hero_handlers.h"

#include "battle/actions.h"

namespace velloran {

void Image6Click(World& world) { StepForward(world, Side::Hero); }
void Image5Click(World& world) { StepBack(world, Side::Hero); }
void Image7Click(World& world) { Defend(world, Side::Hero); }
void Click(World& world) { Attack(world, Side::Hero); }
void Image17Click(World& world) { Stun(world, Side::Hero); }
void Image31Click(World& world) { PiercingStrike(world, Side::Hero); }
void Image32Click(World& world) { StrongStun(world, Side::Hero); }
void Image8Click(World& world) { Shot(world, Side::Hero); }
void Image33Click(World& world) { PreciseShot(world, Side::Hero); }
void Image34Click(World& world) { DoubleShot(world, Side::Hero); }
void Image35Click(World& world) { DoubleStunningShot(world, Side::Hero); }
void Image9Click(World& world) { Drowning(world, Side::Hero); }
void Image10Click(World& world) { Lightning(world, Side::Hero); }
void Image11Click(World& world) { Rockfall(world, Side::Hero); }
void Image12Click(World& world) { Fireball(world, Side::Hero); }
void Image13Click(World& world) { Healing(world, Side::Hero); }
void Image14Click(World& world) { Strengthening(world, Side::Hero); }
void Image15Click(World& world) { Protection(world, Side::Hero); }
void Image16Click(World& world) { Haste(world, Side::Hero); }
// The potions take no side, because only the hero has them.
void Image42Click(World& world) { HealingPotion(world); }
void Image43Click(World& world) { ManaPotion(world); }

}  // namespace velloran
