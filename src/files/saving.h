#pragma once
// Saving the hero: the early save when the start sequence hides the start
// dialog, and the battle-end save when the battle window closes.
#include <string>
#include <string_view>

#include "files/character_file.h"

namespace velloran {

struct World;

// The 19 file lines (UTF-8) from the hero's sheet: line 2 the battle window's
// Label1, the six current values less HeroBonus, the rest as shown.
CharacterRecord BuildHeroRecord(World& world, std::string_view line1);
// The record as file bytes: Windows-1251, each line ended by CR LF.
std::string RecordBytes(const CharacterRecord& record);
// Line 1 of a battle-end save: "DD.MM.YYYY?}HH:MM:SS" through StampDigits.
std::string StampLine(World& world);
// "Воин", "Лучник", "Маг" and "Монах", exactly; they keep no chronicle.
bool IsTemplateName(std::string_view name);

// Form3's hide handler: saves only while the start sequence hides the dialog
// and both names are given.
void EarlySave(World& world);
// Asked when the battle-end save failed and the window stays open.
inline const char* const LeaveUnsavedQuestion = "Герой не сохранён. Выйти без сохранения?";

// Form1's Button1Click: the record with its stamp and, for a character that is
// no template, the battle's chronicle appended to <name>.chr.
void BattleEndSave(World& world);

}  // namespace velloran
