#include "app/wiring.h"
#include "opponent/monster_handlers.h"
#include "opponent/turn_controller.h"

namespace velloran {

void WireMonster(World& world) {
  struct Wire {
    const char* button;
    void (*handler)(World&);
  };
  static constexpr Wire kButtons[] = {
      {"Image18", Image18Click}, {"Image36", Image36Click}, {"Image37", Image37Click}, {"Image38", Image38Click},
      {"Image22", Image22Click}, {"Image39", Image39Click}, {"Image40", Image40Click}, {"Image41", Image41Click},
      {"Image23", Image23Click}, {"Image24", Image24Click}, {"Image25", Image25Click}, {"Image26", Image26Click},
      {"Image27", Image27Click}, {"Image28", Image28Click}, {"Image29", Image29Click}, {"Image30", Image30Click},
      {"Image21", Image21Click}, {"Image19", Image19Click}, {"Image20", Image20Click},
  };
  tk::Form& battle = *world.Form1;
  World* w = &world;
  for (const Wire& wire : kButtons) battle[wire.button].onClick = [w, h = wire.handler] { h(*w); };
  battle["Timer1"].onTimer = [w] { Timer1Timer(*w); };
}

}  // namespace velloran
