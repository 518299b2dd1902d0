// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/turn_controller.h"

#include "battle/actions.h"
#include "game/recording.h"
#include "names/battle_window_names.h"
#include "opponent/opponent.h"
#include "toolkit/integer.h"

namespace velloran {
namespace {

using tk::add;
using tk::div;
using tk::sub;

// Like the hero's, before the counters run down. Returns whether a
// strengthening or a protection ended, so that the sheet gets recomputed.
bool EndMonsterSpells(World& world) {
  BattleState& b = world.battle;
  const CharacterSheet& monster = world.monster();
  bool ended = false;
  if (b.MonsterStrengthTurns == 1) {
    monster.add(Field::Streight, -div(monster.get(Field::Intellegence), 2));
    ended = true;
  }
  if (b.MonsterProtectionTurns == 1) {
    world.MonsterBonus.Defence = sub(world.MonsterBonus.Defence, div(monster.get(Field::Intellegence), 4));
    ended = true;
  }
  if (b.MonsterHasteTurns > 0) {
    tk::Control& ap = (*world.Form1)[BattleWindow::MonsterAp];
    ap.setText(tk::fromInt(add(tk::toInt(ap.text()), 1)));
  }
  return ended;
}

void CountDownMonster(BattleState& b) {
  for (std::int32_t* turns : {&b.MonsterStrengthTurns, &b.MonsterProtectionTurns, &b.MonsterHasteTurns})
    if (*turns != 0) *turns = sub(*turns, 1);
}

void RemoveMonsterDefence(World& world) {
  if (!world.battle.MonsterDefending) return;
  world.battle.MonsterDefending = false;
  world.monster().add(Field::Defence, -10);
}

void MonsterActs(World& world) {
  const MonsterChoice choice = ChooseMonsterAction(world);
  PerformMonsterAction(world, choice.name);
  // A refused choice reached without chance would come out the same on every
  // tick; defending, which asks for nothing but the turn, ends it instead.
  // A battle that has just ended stopped the timer; the fallen do not defend.
  const bool battleGoesOn = (*world.Form1)[BattleWindow::Timer1].enabled();
  if (world.battle.HeroTurn == 0 && !choice.drew && battleGoesOn) Defend(world, Side::Monster);
}

void HeroBookkeeping(World& world) {
  BattleState& b = world.battle;
  const CharacterSheet& hero = world.hero();
  if (b.HeroDefending) {
    b.HeroDefending = false;
    hero.add(Field::Defence, -10);
  }
  if (b.HeroStrengthTurns == 1) hero.add(Field::Streight, -div(hero.get(Field::Intellegence), 2));
  if (b.HeroProtectionTurns == 1)
    world.HeroBonus.Defence = sub(world.HeroBonus.Defence, div(hero.get(Field::Intellegence), 4));
  if (b.HeroHasteTurns > 0) {
    tk::Control& ap = (*world.Form1)[BattleWindow::HeroAP];
    ap.setText(tk::fromInt(add(tk::toInt(ap.text()), 1)));
  }
  RecomputeDerived(hero);
  for (std::int32_t* turns : {&b.HeroStrengthTurns, &b.HeroProtectionTurns, &b.HeroHasteTurns})
    if (*turns > 0) --*turns;
}

}  // namespace

void BeginMonsterTurn(World& world) {
  RecordChronicle(world);
  const bool spellEnded = EndMonsterSpells(world);
  CountDownMonster(world.battle);
  RemoveMonsterDefence(world);
  if (spellEnded) RecomputeDerived(world.monster());
}

void EndMonsterTurn(World& world) {
  HeroBookkeeping(world);
  RecordChronicle(world);
}

void Timer1Timer(World& world) {
  if (world.battle.HeroTurn != 0) return;
  BeginMonsterTurn(world);
  MonsterActs(world);
  EndMonsterTurn(world);
}

}  // namespace velloran
