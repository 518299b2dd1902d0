// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving the hero: the early save when the start sequence hides the start
// dialog, and the battle-end save when the battle window closes.
#include <string_view>

#include "files/character_record.h"
#include "files/paths.h"
#include "game/world.h"

namespace velloran {

// The file lines 1 to 17 (UTF-8) from one side's sheet: line 2 the name, the
// six current values less the side's equipment totals, the rest as shown.
// Lines 18 and 19 are left empty. A side whose Health is 0 or less is saved
// alive: its health line holds the value's absolute value, at least 1, as the
// original (which dropped the sign) did.
CharacterRecord BuildSheetRecord(const CharacterSheet& sheet, const EquipmentBonus& bonus, std::string_view name,
                                 std::string_view line1);
// The 19 file lines from the hero's sheet: line 2 the battle window's Label1,
// the reserves as the hero has them.
CharacterRecord BuildHeroRecord(World& world, std::string_view line1);

// The start's look at the hero's chronicle, made with the record just read:
// a chronicle that cannot be appended to stops the start (a FIFO, a folder, a
// link in its place), and it finds where the battles the record holds end.
// Templates keep none, and theirs is not looked at.
HeroChronicle ReadHeroChronicle(const OpenCharacter& hero, const CharacterRecord& raw);

// Form3's hide handler: saves only while the start sequence hides the dialog
// and both names are given.
void EarlySave(World& world);
// Asked when the battle-end save failed and the window stays open.
inline const char* const LeaveUnsavedQuestion = "Герой не сохранён. Выйти без сохранения?";

// Form1's Button1Click: the record with its stamp and, for a character that is
// no template, the battle's chronicle appended to <name>.chr after its mark.
// The record is the battle's commit point: the battle is appended first, and
// counts once the record naming it is in place (see MarkMatchesRecord); what
// an earlier save left that its record never got is cut before.
void BattleEndSave(World& world);
// The battle-end save's writing, for any character saved in `data`: its folder
// opened once, the chronicle text (unless the name is a template's, or the
// text empty) appended to <name>.chr after a battle mark of `now` naming the
// record and the opponent, then the record bytes written atomically; the
// battle is taken back when the record fails, and what an earlier save left
// that its record never got is cut first.
void WriteBattleEnd(const DataFolder& data, const std::string& name, const std::string& record,
                    const std::string& chronicleText, const tk::DateTime& now, const std::string& opponent = {});

}  // namespace velloran
