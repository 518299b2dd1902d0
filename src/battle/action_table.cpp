// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/action_table.h"

namespace velloran {
namespace {

namespace W = BattleWindow;
// Marks a row without a Monster button or without an unlocking attribute; the code that reads the
// table tests for it with empty().
constexpr tk::Name None{""};

// The potion actions take no side, while ActionRow::act expects one. These two adapters give them
// the table's signature and ignore the side.
void HeroHealingPotion(World& world, Side) { HealingPotion(world); }
void HeroManaPotion(World& world, Side) { ManaPotion(world); }

}  // namespace

// clang-format off
const std::array<ActionRow, 21> ActionTable{{
    {Attack,             W::Image4,  "Click",        W::Image18, "Image18Click", Field::Streight,     9,  false},
    {Stun,               W::Image17, "Image17Click", W::Image36, "Image36Click", Field::Streight,     29, false},
    {PiercingStrike,     W::Image31, "Image31Click", W::Image37, "Image37Click", Field::Streight,     59, false},
    {StrongStun,         W::Image32, "Image32Click", W::Image38, "Image38Click", Field::Streight,     99, false},
    {Shot,               W::Image8,  "Image8Click",  W::Image22, "Image22Click", Field::Dexterity,    9,  true},
    {PreciseShot,        W::Image33, "Image33Click", W::Image39, "Image39Click", Field::Dexterity,    29, true},
    {DoubleShot,         W::Image34, "Image34Click", W::Image40, "Image40Click", Field::Dexterity,    59, true},
    {DoubleStunningShot, W::Image35, "Image35Click", W::Image41, "Image41Click", Field::Dexterity,    99, true},
    {Healing,            W::Image13, "Image13Click", W::Image27, "Image27Click", Field::Wisdom,       19, false},
    {Strengthening,      W::Image14, "Image14Click", W::Image28, "Image28Click", Field::Wisdom,       29, false},
    {Protection,         W::Image15, "Image15Click", W::Image29, "Image29Click", Field::Wisdom,       59, false},
    {Haste,              W::Image16, "Image16Click", W::Image30, "Image30Click", Field::Wisdom,       99, false},
    {Drowning,           W::Image9,  "Image9Click",  W::Image23, "Image23Click", Field::Intellegence, 19, false},
    {Lightning,          W::Image10, "Image10Click", W::Image24, "Image24Click", Field::Intellegence, 29, false},
    {Rockfall,           W::Image11, "Image11Click", W::Image25, "Image25Click", Field::Intellegence, 59, false},
    {Fireball,           W::Image12, "Image12Click", W::Image26, "Image26Click", Field::Intellegence, 99, false},
    {StepForward,        W::Image6,  "Image6Click",  W::Image19, "Image19Click", None,                0,  false},
    {StepBack,           W::Image5,  "Image5Click",  W::Image20, "Image20Click", None,                0,  false},
    {Defend,             W::Image7,  "Image7Click",  W::Image21, "Image21Click", None,                0,  false},
    {HeroHealingPotion,  W::Image42, "Image42Click", None,       nullptr,        None,                0,  false},
    {HeroManaPotion,     W::Image43, "Image43Click", None,       nullptr,        None,                0,  false},
}};
// clang-format on

const ActionRow* ActionOfButton(tk::Name button) {
  // The empty test keeps a search for an empty name from matching a potion row, which has no
  // Monster button. The returned pointer leads into the constant table, so it stays valid while
  // the program runs.
  for (const ActionRow& row : ActionTable)
    if (row.heroButton == button || (!row.monsterButton.empty() && row.monsterButton == button)) return &row;
  return nullptr;
}

namespace {

// Works in two passes: the first shows what the attributes allow, the second takes the shots away
// from a side without a bow. The order matters: with Dexterity 35 and no bow, the first pass shows
// Shot and PreciseShot, and the second hides all four shots.
void UnlockSide(World& world, const CharacterSheet& sheet, bool hero, bool hasBow) {
  tk::Form& battle = *world.Form1;
  // The comparison is strict, so threshold 9 needs at least 10. With Streight 30, Attack (9) and
  // Stun (29) appear, but PiercingStrike (59) does not. Rows without an attribute are skipped and
  // keep the visibility they had; this also keeps the potions' missing Monster buttons from being
  // looked up.
  for (const ActionRow& row : ActionTable)
    if (!row.unlockedBy.empty() && sheet.get(row.unlockedBy) > row.threshold)
      battle[hero ? row.heroButton : row.monsterButton].show();
  if (!hasBow)
    for (const ActionRow& row : ActionTable)
      if (row.needsBow) battle[hero ? row.heroButton : row.monsterButton].hide();
}

}  // namespace

// The bow flags must be final by now, which is why the start sequence calls this after equipping
// both sides.
void UnlockActions(World& world) {
  UnlockSide(world, world.hero(), true, world.HeroHasBow);
  UnlockSide(world, world.monster(), false, world.MonsterHasBow);
}

}  // namespace velloran
