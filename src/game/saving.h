#pragma once
// Saving the hero: the early save when the start sequence hides the start
// dialog, and the battle-end save when the battle window closes.
#include <string_view>

#include "files/character_record.h"
#include "game/world.h"

namespace velloran {

// The file lines 1 to 17 (UTF-8) from one side's sheet: line 2 the name, the
// six current values less the side's equipment totals, the rest as shown.
// Lines 18 and 19 are left empty.
CharacterRecord BuildSheetRecord(const CharacterSheet& sheet, const EquipmentBonus& bonus, std::string_view name,
                                 std::string_view line1);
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
// The battle-end save's writing, for any character saved in `data`: the
// chronicle text (unless the name is a template's, or the text empty) appended
// to <name>.chr after a battle mark of `now`, then the record bytes written
// atomically; the battle is taken back when the record fails.
void WriteBattleEnd(const DataFolder& data, const std::string& name, const std::string& record,
                    const std::string& chronicleText, const tk::DateTime& now);

}  // namespace velloran
