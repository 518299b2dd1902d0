#pragma once
// The opponent: the fixed rules that choose the Monster's action on its turn,
// and the dispatch of a chosen name to the Monster's handler.
#include <array>
#include <string>
#include <string_view>

#include "sheet/world.h"

namespace velloran {

// The rules' answer, and whether reaching it drew from the random generator.
struct MonsterChoice {
  std::string name;  // empty when nothing was chosen
  bool drew = false;
};

// Decides afresh from the values of the moment; touches nothing but the
// generator, and that at most once.
MonsterChoice ChooseMonsterAction(World& world);

// One of the Monster's actions under its internal name.
struct MonsterAction {
  std::string_view name;
  const char* button;
  void (*handler)(World&);
};
// The nineteen names in the order the dispatch compares them.
const std::array<MonsterAction, 19>& MonsterActions();

// Calls the handler whose name matches exactly; any other name calls nothing.
void PerformMonsterAction(World& world, std::string_view name);

}  // namespace velloran
