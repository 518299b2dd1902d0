// SPDX-License-Identifier: GPL-3.0-or-later
// The hero's potions: they require two action points but spend none, and
// neither re-seed, refresh nor recompute.
#include <string>

#include "battle/actions.h"
#include "battle/fighter.h"
#include "game/loading.h"
#include "names/battle_window_names.h"
#include "toolkit/integer.h"
#include "ui/battle_window.h"

namespace velloran {
namespace {

// As much as the hero lacks, up to what the reserve holds. A hero already above
// the cap lacks nothing: without the floor the potion would drain health or
// mana back into the reserve.
std::int32_t PouredAmount(std::int32_t need, std::int32_t reserve) {
  std::int32_t amount = need > reserve ? reserve : need;
  return amount < 0 ? 0 : amount;
}

}  // namespace

void HealingPotion(World& world) {
  const Fighter hero = FighterOf(world, Side::Hero);
  if (!HasTurn(world, hero)) return;
  const std::int32_t ap = hero.actionPoints();
  if (world.HealPotions <= 0 || ap < 2) return;
  const std::int32_t maxHealth = hero.sheet.get(Field::MaxHealth);
  const std::int32_t health = hero.sheet.get(Field::Health);
  const std::int32_t need = tk::sub(tk::add(maxHealth, hero.bonus.Health), health);
  const std::int32_t amount = PouredAmount(need, world.HealPotions);
  world.HealPotions = tk::sub(world.HealPotions, amount);
  ShowPotionHints(world);
  LogLine(world, hero.displayName() + " вылечил " + tk::fromInt(amount));
  hero.sheet.set(Field::Health, tk::add(health, amount));
  HandOverTurn(world, hero);
}

void ManaPotion(World& world) {
  const Fighter hero = FighterOf(world, Side::Hero);
  if (!HasTurn(world, hero)) return;
  const std::int32_t ap = hero.actionPoints();
  if (world.ManaPotions <= 0 || ap < 2) return;
  const std::int32_t maxMana = hero.sheet.get(Field::MaxMana);
  const std::int32_t mana = hero.sheet.get(Field::Mana);
  const std::int32_t need = tk::sub(tk::add(maxMana, hero.bonus.Mana), mana);
  const std::int32_t amount = PouredAmount(need, world.ManaPotions);
  world.ManaPotions = tk::sub(world.ManaPotions, amount);
  ShowPotionHints(world);
  LogLine(world, hero.displayName() + " востановил " + tk::fromInt(amount) + " маны");
  hero.sheet.set(Field::Mana, tk::add(mana, amount));
  HandOverTurn(world, hero);
}

}  // namespace velloran
