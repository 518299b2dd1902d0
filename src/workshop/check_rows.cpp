// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/check_rows.h"

#include <algorithm>
#include <cctype>

#include "files/item.h"
#include "forge/check_tree.h"
#include "toolkit/case_fold.h"

namespace workshop {

// Turns each finding of the tree check into a row of plain values, taking character, slot and item
// from the folder names in the finding's path alone. Problems and notes arrive mixed and leave
// with the problems in front.
std::vector<CheckRow> CheckRows(const std::filesystem::path& data) {
  std::vector<CheckRow> rows;
  for (const forge::Problem& problem : forge::CheckTreeProblems(velloran::DataFolder(data))) {
    CheckRow row;
    // Named below the data folder: "Characters/Ян/Ян.hed".
    const std::filesystem::path relative = problem.file.shown();
    row.file = problem.file.text();
    row.line = problem.line;
    row.what = problem.russian;
    row.note = problem.note;
    // Characters/<name>[/Equipement/<slot>/<item>.wep]
    std::vector<std::string> parts;
    for (const auto& part : relative) parts.push_back(part.string());
    if (parts.size() >= 2 && tk::foldCase(parts[0]) == "characters") row.character = parts[1];
    // "Characters/Ян/Equipement/RightArm/Меч.wep" has five parts: character "Ян", slot "RightArm",
    // item "Меч".
    if (parts.size() >= 4 && tk::foldCase(parts[2]) == "equipement") row.slot = parts[3];
    if (parts.size() >= 5) row.item = std::filesystem::path(parts[4]).stem().string();
    rows.push_back(std::move(row));
  }
  // The stable form keeps the check's own order inside both groups, which std::partition would not
  // promise.
  std::stable_partition(rows.begin(), rows.end(), [](const CheckRow& r) { return !r.note; });
  return rows;
}

}  // namespace workshop
