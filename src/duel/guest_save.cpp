// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/guest_save.h"

#include "files/character_reading.h"
#include "files/character_record.h"
#include "files/names.h"
#include "files/paths.h"
#include "game/saving.h"
#include "names/battle_window_names.h"

namespace velloran {

void SaveGuestCharacter(World& world, const std::string& name) {
  CheckCharacterName(name);
  const tk::DateTime now = world.app.clock.now();
  CharacterRecord record = BuildSheetRecord(world.monster(), world.MonsterBonus, name, StampLine(now));
  const CharacterRecord own = ReadCharacterFile(OpenCharacter::Open(world.data, name));
  for (int line : {HealReserveLine, ManaReserveLine})
    record[static_cast<std::size_t>(line - 1)] = own[static_cast<std::size_t>(line - 1)];
  // The battle's mark names its sides: the guest's character and the host's hero.
  WriteBattleEnd(world.data, name, RecordBytes(record), (*world.Form1)[BattleWindow::Memo2].text(), now,
                 (*world.Form1)[BattleWindow::Label1].text());
}

}  // namespace velloran
