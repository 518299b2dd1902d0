#pragma once
// The hero's click handlers, named after their buttons as the battle window
// names them (the attack's is plain Click). Each runs its action for the hero.
#include "sheet/world.h"

namespace velloran {

void Image6Click(World& world);   // step forward
void Image5Click(World& world);   // step back
void Image7Click(World& world);   // defend
void Click(World& world);         // attack, Image4
void Image17Click(World& world);  // stun
void Image31Click(World& world);  // piercing strike
void Image32Click(World& world);  // strong stun
void Image8Click(World& world);   // shot
void Image33Click(World& world);  // precise shot
void Image34Click(World& world);  // double shot
void Image35Click(World& world);  // double stunning shot
void Image9Click(World& world);   // drowning
void Image10Click(World& world);  // lightning
void Image11Click(World& world);  // rockfall
void Image12Click(World& world);  // fireball
void Image13Click(World& world);  // healing
void Image14Click(World& world);  // strengthening
void Image15Click(World& world);  // protection
void Image16Click(World& world);  // haste
void Image42Click(World& world);  // healing potion
void Image43Click(World& world);  // mana potion

}  // namespace velloran
