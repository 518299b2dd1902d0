// SPDX-License-Identifier: GPL-3.0-or-later
// Blows and shots: the actor's attack range against the target's Defence.
#include <string>

#include "battle/actions.h"
#include "battle/fighter.h"
#include "toolkit/integer.h"
#include "ui/battle_window.h"

namespace velloran {
namespace {

using tk::add;
using tk::div;
using tk::mul;
using tk::sub;

// Resolves blows and shots from a table of rules, each naming its requirements, its reach and a
// damage function. WeaponAction gathers the sheet values and the random draw into one record,
// passes it to the rule's function, then applies the damage, any stun and the cost before handing
// over the turn. The public actions only choose a rule.
struct Roll {
  std::int32_t minAt;
  std::int32_t r;        // Random(MaxAt - MinAt)
  std::int32_t defence;  // the target's, a percentage
  std::int32_t distance;
};

// (100 - Def) x (MinAt + R) / 100: the Defence reduces the whole raw value.
std::int32_t Blow(const Roll& x) { return div(mul(sub(100, x.defence), add(x.minAt, x.r)), 100); }
// The Defence reduces only the random part; MinAt passes in full.
std::int32_t GuardedRandom(const Roll& x) { return add(x.minAt, div(mul(sub(100, x.defence), x.r), 100)); }

std::int32_t AttackDamage(const Roll& x) { return Blow(x); }
// With MinAt 10, R 20 and Defence 50 the guarded value is 10 + 10 = 20, halved to 10; a plain Blow
// would give 50 x 30 / 100 = 15.
std::int32_t StunDamage(const Roll& x) { return div(GuardedRandom(x), 2); }
std::int32_t PiercingDamage(const Roll& x) { return add(x.minAt, x.r); }
std::int32_t StrongStunDamage(const Roll& x) { return GuardedRandom(x); }
// Distance weakens this shot: a Blow of 30 does 30 at distance 1 and 15 at distance 2.
std::int32_t ShotDamage(const Roll& x) { return div(Blow(x), x.distance); }
std::int32_t PreciseShotDamage(const Roll& x) { return Blow(x); }
// The division comes before the doubling, and the 5 is added last, untouched by Defence or
// distance. A Blow of 30 at distance 3 gives 10 x 2 + 5 = 25.
std::int32_t DoubleShotDamage(const Roll& x) { return add(mul(div(Blow(x), x.distance), 2), 5); }

// Affects only the wording of the log; the points lost come from the rule's stun value.
enum class StunText { None, BeforeName, AtEnd };

struct WeaponRule {
  std::int32_t required;
  std::int32_t cost;
  std::int32_t farthest;  // every set starts at distance 1
  // A plain function pointer, which lets the rules below be constexpr.
  std::int32_t (*damage)(const Roll&);
  bool zeroBecomesOne;  // the double shots are odd and never 0
  std::int32_t stun;    // AP the target loses when the draw stuns; 0: no stun draw
  const char* verb;
  StunText stunText;
};

constexpr WeaponRule kAttack{1, 1, 1, AttackDamage, true, 0, " ударил ", StunText::None};
constexpr WeaponRule kStun{3, 3, 1, StunDamage, true, 2, " ударил ", StunText::BeforeName};
constexpr WeaponRule kPiercingStrike{4, 4, 1, PiercingDamage, true, 0, " пробил доспехи ", StunText::None};
constexpr WeaponRule kStrongStun{5, 5, 1, StrongStunDamage, true, 3, " ударил ", StunText::BeforeName};
constexpr WeaponRule kShot{2, 2, 2, ShotDamage, true, 0, " выстрелил в ", StunText::None};
constexpr WeaponRule kPreciseShot{3, 3, 3, PreciseShotDamage, true, 0, " прицельно выстрелил в ", StunText::None};
constexpr WeaponRule kDoubleShot{4, 4, 3, DoubleShotDamage, false, 0, " два раза выстрелил в ", StunText::None};
constexpr WeaponRule kDoubleStunningShot{
    5, 5, 3, DoubleShotDamage, false, 2, " два раза выстрелил в ", StunText::AtEnd};

// The order of draws is part of the result: the stun first, if the rule has one, then the damage.
// CheckDeath later draws the gold from the same generator, so an added or moved draw changes the
// rewards as well. A refused action makes no damage draw.
void WeaponAction(World& world, Side side, const WeaponRule& rule) {
  const Fighter actor = FighterOf(world, side);
  if (!HasTurn(world, actor)) return;
  const Fighter target = FighterOf(world, Opposite(side));
  ReseedRandom(world);
  // The stun is drawn before anything is read, whether or not the blow lands.
  const bool stunned = rule.stun != 0 && world.app.random.next(2) == 1;
  const std::int32_t ap = actor.actionPoints();
  const std::int32_t minAt = actor.sheet.get(Field::MinAt);
  const std::int32_t maxAt = actor.sheet.get(Field::MaxAt);
  const std::int32_t health = target.sheet.get(Field::Health);
  const std::int32_t defence = target.sheet.get(Field::Defence);
  const std::int32_t distance = world.battle.Distance;
  // The lower bound also protects the shots that divide by the distance from a zero divisor.
  if (ap >= rule.required && distance >= 1 && distance <= rule.farthest) {
    const std::int32_t r = world.app.random.next(sub(maxAt, minAt));
    std::int32_t d = rule.damage(Roll{minAt, r, defence, distance});
    // Defence 100 reduces an Attack to 0, which then still costs the target 1 Health. Only an
    // exact 0 is raised.
    if (rule.zeroBecomesOne && d == 0) d = 1;
    // Taken whether or not the target has that many points: one with 1 point that loses 2 is set
    // to -1.
    if (stunned) target.setActionPoints(sub(target.actionPoints(), rule.stun));
    target.sheet.set(Field::Health, sub(health, d));
    actor.setActionPoints(sub(ap, rule.cost));
    std::string line = actor.displayName() + rule.verb;
    if (stunned && rule.stunText == StunText::BeforeName) line += "и оглушил ";
    line += target.displayName() + "а = " + tk::fromInt(d);
    if (stunned && rule.stunText == StunText::AtEnd) line += " и оглушил его";
    LogLine(world, line);
    HandOverTurn(world, actor);
  }
  // Runs after the log line, which a kill continues, and also when the action was refused.
  RefreshBattle(world);
}

}  // namespace

void Attack(World& world, Side actor) { WeaponAction(world, actor, kAttack); }
void Stun(World& world, Side actor) { WeaponAction(world, actor, kStun); }
void PiercingStrike(World& world, Side actor) { WeaponAction(world, actor, kPiercingStrike); }
void StrongStun(World& world, Side actor) { WeaponAction(world, actor, kStrongStun); }
void Shot(World& world, Side actor) { WeaponAction(world, actor, kShot); }
void PreciseShot(World& world, Side actor) { WeaponAction(world, actor, kPreciseShot); }
void DoubleShot(World& world, Side actor) { WeaponAction(world, actor, kDoubleShot); }
void DoubleStunningShot(World& world, Side actor) { WeaponAction(world, actor, kDoubleStunningShot); }

}  // namespace velloran
