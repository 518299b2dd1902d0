// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a battle with a hero would start with, found by the game's own start:
// the hero read and checked, then loaded, equipped and prepared on a headless
// copy of the game's windows, exactly as "Принять" does it. Nothing is
// written.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "files/character_reading.h"
#include "sheet/character_sheet.h"

namespace workshop {

namespace fs = std::filesystem;

struct BattleStart {
  std::string error;  // the error box the game would show; empty when the hero starts
  // The hero's sheet after preparation: every field by name (Health, Defence, MinAt, ...).
  std::map<std::string, std::string, std::less<>> sheet;
  std::string actionPoints;
  velloran::EquipmentBonus totals;
  bool twoHanded = false;
  bool hasBow = false;
  std::int32_t healPotions = 0, manaPotions = 0;
  std::array<std::string, 7> hints;  // per slot, in the game's order; empty for an empty slot
  std::vector<std::string> actions;  // names of the hero's action buttons the battle shows: "Атака"

  const std::string& field(std::string_view name) const;
};

// An action's name from its button's hint: "Атака" of "Атака(-1 ЕХ, Растояние - 1)".
std::string ActionName(std::string_view hint);

// The hero as its files in <data> stand.
BattleStart PreviewBattleStart(const fs::path& data, const std::string& name);

// Files the preview sees in place of the saved ones (velloran::FileOverrides).
using velloran::FileOverrides;
// The hero as it would start with unsaved changes: its own folder read with
// the overrides in place of the files they name, nothing written.
BattleStart PreviewBattleStart(const fs::path& data, const std::string& name, const FileOverrides& overrides);

}  // namespace workshop
