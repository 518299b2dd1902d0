#pragma once
// The Monster's nineteen click handlers: its side of the shared actions. They do
// not look at their buttons; the opponent's rules may call a hidden one.
#include "sheet/world.h"

namespace velloran {

void Image18Click(World& world);  // attack
void Image36Click(World& world);  // stun
void Image37Click(World& world);  // piercing strike
void Image38Click(World& world);  // strong stun
void Image22Click(World& world);  // shot
void Image39Click(World& world);  // precise shot
void Image40Click(World& world);  // double shot
void Image41Click(World& world);  // double stunning shot
void Image23Click(World& world);  // drowning
void Image24Click(World& world);  // lightning
void Image25Click(World& world);  // rockfall
void Image26Click(World& world);  // fireball
void Image27Click(World& world);  // healing
void Image28Click(World& world);  // strengthening
void Image29Click(World& world);  // protection
void Image30Click(World& world);  // haste
void Image21Click(World& world);  // defend
void Image19Click(World& world);  // step forward
void Image20Click(World& world);  // step back

}  // namespace velloran
