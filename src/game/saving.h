#pragma once
// Saving the hero: the early save when the start sequence hides the start
// dialog, and the battle-end save when the battle window closes.
#include <string_view>

#include "files/character_record.h"
#include "game/world.h"

namespace velloran {

// The 19 file lines (UTF-8) from the hero's sheet: line 2 the battle window's
// Label1, the six current values less HeroBonus, the rest as shown.
CharacterRecord BuildHeroRecord(World& world, std::string_view line1);

// Form3's hide handler: saves only while the start sequence hides the dialog
// and both names are given.
void EarlySave(World& world);
// Asked when the battle-end save failed and the window stays open.
inline const char* const LeaveUnsavedQuestion = "Герой не сохранён. Выйти без сохранения?";

// Form1's Button1Click: the record with its stamp and, for a character that is
// no template, the battle's chronicle appended to <name>.chr.
void BattleEndSave(World& world);

}  // namespace velloran
