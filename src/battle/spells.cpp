// SPDX-License-Identifier: GPL-3.0-or-later
// Spells: paid with mana and action points. Every spell re-seeds the generator,
// although none of them draws.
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

// Turns mana and action points into damage, healing or boosts for the caster. The four offensive
// spells are sets of numbers run through one shared routine; the spells on the caster each have
// their own body. The turn test comes first, and a cast that then fails its requirements pays
// nothing and keeps the turn. A refresh or recompute follows either way, except in Protection,
// which runs neither.
struct OffensiveSpell {
  // Closest distance that still allows the cast: a spell with 2 is refused at distance 1.
  std::int32_t nearest;  // every set ends at distance 3
  std::int32_t apRequired;
  std::int32_t apCost;
  std::int32_t manaRequired;
  std::int32_t manaCost;
  std::int32_t power;  // K in Intellegence x K / 50
  const char* name;    // as the log spells it
};

constexpr OffensiveSpell kDrowning{2, 3, 3, 10, 10, 25, "Утопление"};
constexpr OffensiveSpell kLightning{2, 4, 4, 25, 25, 38, "Молния"};
constexpr OffensiveSpell kRockfall{1, 7, 7, 50, 50, 50, "Камнепад"};
// Requires 3 AP but costs 10, so it can leave the caster below zero.
constexpr OffensiveSpell kFireball{1, 3, 10, 100, 100, 75, "Огненный шар"};

// Both sheets are read before anything is written, so the formula and the payments work from the
// values at the start of the cast.
void CastOffensive(World& world, Side side, const OffensiveSpell& spell) {
  const Fighter actor = FighterOf(world, side);
  if (!HasTurn(world, actor)) return;
  const Fighter target = FighterOf(world, Opposite(side));
  ReseedRandom(world);
  const std::int32_t ap = actor.actionPoints();
  const std::int32_t intellegence = actor.sheet.get(Field::Intellegence);
  const std::int32_t mana = actor.sheet.get(Field::Mana);
  const std::int32_t health = target.sheet.get(Field::Health);
  const std::int32_t resist = target.sheet.get(Field::Resist);
  const std::int32_t distance = world.battle.Distance;
  if (distance >= spell.nearest && distance <= 3 && ap >= spell.apRequired && mana >= spell.manaRequired) {
    actor.sheet.set(Field::Mana, sub(mana, spell.manaCost));
    // No minimum: a result of 0 is dealt as 0.
    const std::int32_t d = div(mul(sub(100, resist), div(mul(intellegence, spell.power), 50)), 100);
    // With Intellegence 20, power 75 and Resist 40, the inner step gives 20 x 75 / 50 = 30 and the
    // outer one 60 x 30 / 100 = 18. Health has no floor here, since the death test accepts 0 and
    // anything below it.
    target.sheet.set(Field::Health, sub(health, d));
    actor.setActionPoints(sub(ap, spell.apCost));
    LogLine(world, actor.displayName() + " применил заклинание \"" + spell.name + "\" на " + target.displayName() +
                       "а = " + tk::fromInt(d));
    HandOverTurn(world, actor);
  }
  // Must follow the log line: when the target dies, CheckDeath appends the kill and the experience
  // to that line. It also runs after a refused cast.
  RefreshBattle(world);
}

}  // namespace

void Drowning(World& world, Side actor) { CastOffensive(world, actor, kDrowning); }
void Lightning(World& world, Side actor) { CastOffensive(world, actor, kLightning); }
void Rockfall(World& world, Side actor) { CastOffensive(world, actor, kRockfall); }
void Fireball(World& world, Side actor) { CastOffensive(world, actor, kFireball); }

void Healing(World& world, Side side) {
  const Fighter actor = FighterOf(world, side);
  if (!HasTurn(world, actor)) return;
  ReseedRandom(world);
  const std::int32_t ap = actor.actionPoints();
  const std::int32_t intellegence = actor.sheet.get(Field::Intellegence);
  const std::int32_t mana = actor.sheet.get(Field::Mana);
  const std::int32_t health = actor.sheet.get(Field::Health);
  if (ap >= 2 && mana >= 10) {
    actor.sheet.set(Field::Mana, sub(mana, 10));
    const std::int32_t healed = add(health, intellegence);
    actor.sheet.set(Field::Health, healed);
    const std::int32_t most = add(actor.sheet.get(Field::MaxHealth), actor.bonus.Health);
    // The sum is written first and then cut. Health 90 with Intellegence 30 gives 120, and a
    // MaxHealth of 100 with a bonus of 5 brings it back to 105. A caster who was already above the
    // cap comes down to it as well.
    if (healed > most) actor.sheet.set(Field::Health, most);
    actor.setActionPoints(sub(ap, 2));
    // Reports the full Intellegence, also when the cap cut the gain.
    LogLine(world, actor.displayName() + " вылечил " + tk::fromInt(intellegence) + " Е.Ж.");
    HandOverTurn(world, actor);
  }
  RefreshBattle(world);
}

// Raises Streight on the sheet itself, not in the bonus totals. Intellegence 30 turns Streight 20
// into 35, and an immediate second cast makes it 50, because the gain is added to whatever the
// sheet holds.
void Strengthening(World& world, Side side) {
  const Fighter actor = FighterOf(world, side);
  if (!HasTurn(world, actor)) return;
  ReseedRandom(world);
  const std::int32_t ap = actor.actionPoints();
  const std::int32_t intellegence = actor.sheet.get(Field::Intellegence);
  const std::int32_t mana = actor.sheet.get(Field::Mana);
  const std::int32_t streight = actor.sheet.get(Field::Streight);
  if (ap >= 3 && mana >= 20) {
    actor.sheet.set(Field::Mana, sub(mana, 20));
    const std::int32_t gain = div(intellegence, 2);
    actor.sheet.set(Field::Streight, add(streight, gain));
    actor.setActionPoints(sub(ap, 3));
    LogLine(world, actor.displayName() + " увеличил силу на " + tk::fromInt(gain));
    // Assigned rather than added, so a recast starts again from 3 instead of extending the count.
    actor.strengthTurns = 3;
    HandOverTurn(world, actor);
  }
  // The larger Streight shows in MinAt and MaxAt at once.
  RecomputeDerived(actor.sheet);
}

void Protection(World& world, Side side) {
  const Fighter actor = FighterOf(world, side);
  if (!HasTurn(world, actor)) return;
  ReseedRandom(world);
  const std::int32_t ap = actor.actionPoints();
  const std::int32_t intellegence = actor.sheet.get(Field::Intellegence);
  const std::int32_t mana = actor.sheet.get(Field::Mana);
  actor.sheet.get(Field::Defence);  // read, though only the totals change
  if (ap >= 4 && mana >= 30) {
    // The gain goes into the totals; Defence shows it at the next recompute.
    const std::int32_t gain = div(intellegence, 4);
    // A gain written to Defence itself, as Defend does, would be lost at the next recompute.
    // Intellegence 20 adds 5 here, and another cast adds its gain on top.
    actor.bonus.Defence = add(actor.bonus.Defence, gain);
    actor.sheet.set(Field::Mana, sub(mana, 30));
    actor.setActionPoints(sub(ap, 4));
    LogLine(world, actor.displayName() + " увеличил защиту на " + tk::fromInt(gain));
    actor.protectionTurns = 3;
    HandOverTurn(world, actor);
  }
}

void Haste(World& world, Side side) {
  const Fighter actor = FighterOf(world, side);
  if (!HasTurn(world, actor)) return;
  ReseedRandom(world);
  const std::int32_t ap = actor.actionPoints();
  const std::int32_t intellegence = actor.sheet.get(Field::Intellegence);
  const std::int32_t mana = actor.sheet.get(Field::Mana);
  // Requires 3 AP but costs 4.
  if (ap >= 3 && mana >= 40) {
    actor.sheet.set(Field::Mana, sub(mana, 40));
    // A caster with exactly 3 points therefore ends at -1.
    actor.setActionPoints(sub(ap, 4));
    const std::int32_t turns = div(intellegence, 4);
    LogLine(world, actor.displayName() + " увеличил скорость на " + tk::fromInt(turns) + " ходов");
    // The count grows with Intellegence, where the other two boosts use a fixed 3: Intellegence 20
    // gives 5. It replaces any turns still left.
    actor.hasteTurns = turns;
    HandOverTurn(world, actor);
  }
  // Reached after a refused cast too, so even that drops the 10 Defence the caster gained from
  // Defend.
  RecomputeDerived(actor.sheet);
}

}  // namespace velloran
