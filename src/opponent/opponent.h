// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The opponent: the fixed rules that choose the Monster's action on its turn,
// by the names the action table gives them (MonsterMove), and the performing
// of the chosen one.
#include <string>
#include <string_view>

#include "battle/action_table.h"
#include "game/world.h"

namespace velloran {

// The rules' answer, and whether reaching it drew from the random generator.
struct MonsterChoice {
  std::string name;  // empty when nothing was chosen
  bool drew = false;
};

// Decides afresh from the values of the moment; touches nothing but the
// generator, and that at most once.
MonsterChoice ChooseMonsterAction(World& world);

// Runs the Monster's side of the table's row of that name, as a click on its
// button would; any other name, the empty one too, runs nothing.
void PerformMonsterAction(World& world, std::string_view name);

}  // namespace velloran
