// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The problems and notes velloran-forge check finds, as rows that name the
// character and the item each one belongs to, so that a row can open them.
#include <filesystem>
#include <string>
#include <vector>

namespace workshop {

struct CheckRow {
  std::string file;       // below the data folder: "Characters/Ян/Ян.hed"
  int line = 0;           // 0: the whole file
  std::string what;       // Russian
  bool note = false;      // what the game passes by without harm, not a problem
  std::string character;  // empty when the problem is of no one character
  std::string slot;       // the slot folder ("RightArm") for an item's problem
  std::string item;       // the item's name without ".wep"
};

// The problems first, then the notes, each in the order the check reads them.
std::vector<CheckRow> CheckRows(const std::filesystem::path& data);

}  // namespace workshop
