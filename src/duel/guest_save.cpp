// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/guest_save.h"

#include "files/character_record.h"
#include "files/names.h"
#include "files/paths.h"
#include "game/saving.h"
#include "names/battle_window.h"
#include "toolkit/error.h"

namespace velloran {

// Checks the mirrored sheet, builds a record from it, restores two reserve lines from the
// character's file and hands the result to the battle-end writing. Anything thrown before that
// last call leaves the files untouched.
void SaveGuestCharacter(World& world, const std::string& name, const EquipmentBonus& monsterBonus) {
  CheckCharacterName(name);
  const CharacterSheet& sheet = world.monster();
  for (int line = FirstValueLine; line <= LastSheetLine; ++line) {
    const RecordLine& row = RecordLineAt(line);
    const std::string& text = sheet.text(row.field);
    if (RecordValueFault(line, text) == ValueFault::None) continue;
    // The limit counts bytes: 16 Cyrillic letters take 32 in UTF-8 and are quoted, while 17 are
    // left out of the message.
    const std::string shown = text.size() <= 32 ? " «" + text + "»" : "";
    throw tk::Error("Персонаж " + name + " не сохранён: соперник прислал неверное значение «" +
                    std::string(row.russian) + "»" + shown + ".");
  }
  // One reading of the clock serves both the record's stamp and the battle-end writing.
  const tk::DateTime now = world.app.clock.now();
  CharacterRecord record = BuildSheetRecord(sheet, monsterBonus, name, StampLine(now));
  const CharacterRecord own = ReadCharacterFile(CharacterFile(world.data, name, RecordEnding));
  for (int line : {HealReserveLine, ManaReserveLine})
    record[static_cast<std::size_t>(line - 1)] = own[static_cast<std::size_t>(line - 1)];
  // The battle's mark names its sides: the guest's character and the host's hero.
  WriteBattleEnd(world.data, name, RecordBytes(record), (*world.Form1)[BattleWindow::Memo2].text(), now,
                 (*world.Form1)[BattleWindow::Label1].text());
}

}  // namespace velloran
