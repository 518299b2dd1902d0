#include "opponent/monster_handlers.h"
#include "opponent/opponent.h"

namespace velloran {

const std::array<MonsterAction, 19>& MonsterActions() {
  static const std::array<MonsterAction, 19> table{{
      {"удар", "Image18", Image18Click},         {"оглушение", "Image36", Image36Click},
      {"сильный удар", "Image37", Image37Click}, {"сильное оглушение", "Image38", Image38Click},
      {"выстрел", "Image22", Image22Click},      {"точный выстрел", "Image39", Image39Click},
      {"2\u0445", "Image40", Image40Click},      {"2\u0445 оглушение", "Image41", Image41Click},
      {"1 з", "Image23", Image23Click},          {"2 з", "Image24", Image24Click},
      {"3 з", "Image25", Image25Click},          {"4 з", "Image26", Image26Click},
      {"лечение", "Image27", Image27Click},      {"2 лз", "Image28", Image28Click},
      {"3 лз", "Image29", Image29Click},         {"4 лз", "Image30", Image30Click},
      {"защита", "Image21", Image21Click},       {"вперед", "Image19", Image19Click},
      {"назад", "Image20", Image20Click},
  }};
  return table;
}

void PerformMonsterAction(World& world, std::string_view name) {
  for (const MonsterAction& action : MonsterActions()) {
    if (action.name == name) {
      action.handler(world);
      return;
    }
  }
}

}  // namespace velloran
