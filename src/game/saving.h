// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving the hero: the early save when the start sequence hides the start
// dialog, and the battle-end save when the battle window closes.
#include <string_view>

#include "files/character_reading.h"
#include "files/character_record.h"
#include "files/paths.h"
#include "game/world.h"

namespace velloran {

// The file lines 1 to 17 (UTF-8) from one side's sheet: line 2 the name, the
// six current values less the side's equipment totals, the rest as shown.
// Lines 18 and 19 are left empty. A side whose Health is 0 or less has lost,
// and is saved alive: its health line holds the value's absolute value, at
// least 1, as the original (which dropped the sign) did.
CharacterRecord BuildSheetRecord(const CharacterSheet& sheet, const EquipmentBonus& bonus, std::string_view name,
                                 std::string_view line1);
// The 19 file lines from the hero's sheet: line 2 the battle window's Label1,
// the reserves as the hero has them.
CharacterRecord BuildHeroRecord(World& world, std::string_view line1);

// The early save's record: the hero's record as the start read it (`raw`,
// its lines as in the file), line 1 a noise code, line 2 the name, and lines 3
// to 19 the values as they were read, so that the record still vouches for
// the chronicle's last battle (see MarkMatchesRecord). Where the record's
// stamp alone vouches for it (`keepStamp`), line 1 keeps that stamp.
CharacterRecord EarlySaveRecord(const CharacterRecord& raw, std::string_view name, std::string_view noise,
                                bool keepStamp);
// The early save, run by the start sequence once both characters are read and
// checked and before anything is shown: the hero's record written back into
// its folder, a noise code drawn for line 1. A failure throws, and the start
// shows nothing: the start dialog stays and the record is as it was.
void EarlySave(World& world, const OpenCharacter& hero, const CharacterRecord& raw, const HeroChronicle& chronicle);
// What saves of the hero that were killed left in its folder: the regular
// files under the temporaries' names of its record and chronicle (see
// tk::temporaryNamesFor), and nothing of another kind or name. Run by the
// start once its early save is written; what cannot be removed stays.
void RemoveSaveLeftovers(const OpenCharacter& hero);
// Asked when the battle-end save failed and the window stays open.
inline const char* const LeaveUnsavedQuestion = "Герой не сохранён. Выйти без сохранения?";

// Form1's Button1Click: the record with its stamp and, for a character that is
// no template, the battle's chronicle appended to <name>.chr after its mark
// (the mark alone for a battle that recorded no line). The record is the
// battle's commit point: the battle is appended first, and counts once the
// record naming it is in place (see MarkMatchesRecord); what an earlier save
// left that its record never got is cut before.
void BattleEndSave(World& world);
// The battle-end save's writing, for any character saved in `data`: its folder
// opened once, the chronicle text (unless the name is a template's) appended
// to <name>.chr after a battle mark of `now` naming the
// record and the opponent, then the record bytes written atomically; the
// battle is taken back when the record fails, and what an earlier save left
// that its record never got is cut first.
void WriteBattleEnd(const DataFolder& data, const std::string& name, const std::string& record,
                    const std::string& chronicleText, const tk::DateTime& now, const std::string& opponent = {});

}  // namespace velloran
