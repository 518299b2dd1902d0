// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the workshop's windows say about what they show, decided here so that
// the windows only put it on the screen.
#include <string>
#include <vector>

#include "workshop/battle_start.h"
#include "workshop/battles.h"
#include "workshop/characters.h"
#include "workshop/check_rows.h"
#include "workshop/items.h"

namespace workshop {

// A character's name in the list: "Воин (образец)", "Ян (в игре)".
std::string ListName(const CharacterEntry& entry);

// What a new character can start from: the templates first, then every
// character whose file reads.
struct SourceChoice {
  std::string name;
  std::string title;  // "Воин (образец)"
};
std::vector<SourceChoice> NewCharacterSources(std::vector<CharacterEntry> characters);
// The crop dialog's heading: "Портрет персонажа «Дракон»", or "Портрет нового
// персонажа" before a name is typed.
std::string PortraitTitle(const std::string& name);

// An item's state in the game, for the equipment's "В игре" column: worn,
// lying unused, passed by, or why the game would not start the battle.
std::string ItemState(const ItemEntry& item, const std::string& slotHint, const BattleStart& start);
// "Правая рука  (66 x 81)".
std::string SlotHeading(const SlotView& slot);
// The slot's hint in the game, "(пусто)" for none.
std::string SlotHint(const std::string& hint);

// What the battle would start with, row by row: "Е.Ж." and "130 / 120".
struct ShownValue {
  std::string label;
  std::string value;
};
std::vector<ShownValue> StartValues(const BattleStart& start);
// "Снаряжение даёт: Е.Ж. 10, ..." with a word on a bow or a two-handed weapon.
std::string StartTotals(const BattleStart& start);
// "Действия: Назад, Вперед, Атака."
std::string StartActions(const BattleStart& start);
// "Игра не начнёт бой с этим героем: ...", or empty when it starts.
std::string StartRefusal(const BattleStart& start);

// The line above a hero's battles: their count and sums, or why there are none.
std::string BattlesSummary(const std::string& hero, const std::vector<Battle>& battles, const std::string& problem);

// The line above the check's table: the problems, and the notes apart.
std::string CheckSummary(const std::vector<CheckRow>& rows);
// A row's kind in the check's table: "неполадка" or "заметка".
std::string_view CheckRowKind(const CheckRow& row);

// A deleted character in the list of "Удалённые": its name, where it is kept, its values.
std::string DeletedLine(const DeletedCharacter& deleted);
// A deleted item in the same list: its name, and the hero and slot it comes back to.
std::string DeletedLine(const DeletedItem& deleted);

}  // namespace workshop
