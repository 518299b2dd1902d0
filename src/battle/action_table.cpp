// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/action_table.h"

namespace velloran {
namespace {

namespace W = BattleWindow;
namespace M = MonsterMove;
// Holds the table of battle actions, finds a row by button or by the opponent's move name, and
// shows the buttons each side has earned. An empty name in a row means that it has no such button,
// move or unlocking attribute.
constexpr tk::Name None{""};

// These two adapt the potions to the signature a row needs. The side is dropped, so they act for
// the hero whichever one is passed.
void HeroHealingPotion(World& world, Side) { HealingPotion(world); }
void HeroManaPotion(World& world, Side) { ManaPotion(world); }

}  // namespace

// clang-format off
const std::array<ActionRow, 21> ActionTable{{
    {Attack,             W::Image4,  W::Image18, M::Attack,             Field::Streight,     9,  false},
    {Stun,               W::Image17, W::Image36, M::Stun,               Field::Streight,     29, false},
    {PiercingStrike,     W::Image31, W::Image37, M::Piercing,           Field::Streight,     59, false},
    {StrongStun,         W::Image32, W::Image38, M::StrongStun,         Field::Streight,     99, false},
    {Shot,               W::Image8,  W::Image22, M::Shot,               Field::Dexterity,    9,  true},
    {PreciseShot,        W::Image33, W::Image39, M::PreciseShot,        Field::Dexterity,    29, true},
    {DoubleShot,         W::Image34, W::Image40, M::DoubleShot,         Field::Dexterity,    59, true},
    {DoubleStunningShot, W::Image35, W::Image41, M::DoubleStunningShot, Field::Dexterity,    99, true},
    {Healing,            W::Image13, W::Image27, M::Healing,            Field::Wisdom,       19, false},
    {Strengthening,      W::Image14, W::Image28, M::Strengthening,      Field::Wisdom,       29, false},
    {Protection,         W::Image15, W::Image29, M::Protection,         Field::Wisdom,       59, false},
    {Haste,              W::Image16, W::Image30, M::Haste,              Field::Wisdom,       99, false},
    {Drowning,           W::Image9,  W::Image23, M::Drowning,           Field::Intellegence, 19, false},
    {Lightning,          W::Image10, W::Image24, M::Lightning,          Field::Intellegence, 29, false},
    {Rockfall,           W::Image11, W::Image25, M::Rockfall,           Field::Intellegence, 59, false},
    {Fireball,           W::Image12, W::Image26, M::Fireball,           Field::Intellegence, 99, false},
    {StepForward,        W::Image6,  W::Image19, M::Forward,            None,                0,  false},
    {StepBack,           W::Image5,  W::Image20, M::Back,               None,                0,  false},
    {Defend,             W::Image7,  W::Image21, M::Defend,             None,                0,  false},
    {HeroHealingPotion,  W::Image42, None,       {},                    None,                0,  false},
    {HeroManaPotion,     W::Image43, None,       {},                    None,                0,  false},
}};
// clang-format on

const ActionRow* ActionOfButton(tk::Name button) {
  // Without the test for an empty monsterButton, an empty name would match the first potion row
  // instead of giving null.
  for (const ActionRow& row : ActionTable)
    if (row.heroButton == button || (!row.monsterButton.empty() && row.monsterButton == button)) return &row;
  return nullptr;
}

// The whole name has to match: "2х" finds the double shot, not the double stunning shot that
// begins with the same characters.
const ActionRow* ActionOfMonsterMove(std::string_view name) {
  for (const ActionRow& row : ActionTable)
    if (!row.monsterMove.empty() && row.monsterMove == name) return &row;
  return nullptr;
}

namespace {

// Works on visibility alone, in two passes. A button whose attribute falls short is left as it
// was, not hidden, so it stays out of sight only if it was hidden before the call.
void UnlockSide(World& world, const CharacterSheet& sheet, bool hero, bool hasBow) {
  tk::Form& battle = *world.Form1;
  // The comparison is strict: a Streight of 29 shows Attack, whose threshold is 9, but not Stun at
  // 29; a Streight of 30 shows both.
  for (const ActionRow& row : ActionTable)
    if (!row.unlockedBy.empty() && sheet.get(row.unlockedBy) > row.threshold)
      battle[hero ? row.heroButton : row.monsterButton].show();
  // This pass has to follow the first: with a Dexterity of 60 and no bow, Shot, PreciseShot and
  // DoubleShot have just been shown and are taken back here.
  if (!hasBow)
    for (const ActionRow& row : ActionTable)
      if (row.needsBow) battle[hero ? row.heroButton : row.monsterButton].hide();
}

}  // namespace

// Reads both sheets and both bow flags as they stand, so they must be settled before the call;
// ShowStart makes it last.
void UnlockActions(World& world) {
  UnlockSide(world, world.hero(), true, world.HeroHasBow);
  UnlockSide(world, world.monster(), false, world.MonsterHasBow);
}

}  // namespace velloran
