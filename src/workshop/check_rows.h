// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The problems velloran-forge check finds, as rows that name the character
// and the item each one belongs to, so that a row can open them.
#include <filesystem>
#include <string>
#include <vector>

namespace workshop {

struct CheckRow {
  std::string file;       // below the data folder: "Characters/Ян/Ян.hed"
  int line = 0;           // 0: the whole file
  std::string what;       // Russian
  std::string character;  // empty when the problem is of no one character
  std::string slot;       // the slot folder ("RightArm") for an item's problem
  std::string item;       // the item's name without ".wep"
};

std::vector<CheckRow> CheckRows(const std::filesystem::path& data);

}  // namespace workshop
