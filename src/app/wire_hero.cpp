#include "app/wiring.h"
#include "battle/hero_handlers.h"

namespace velloran {

void WireHeroActions(World& world) {
  tk::Form& f = *world.Form1;
  struct Wire {
    const char* button;
    void (*handler)(World&);
  };
  const Wire wires[] = {
      {"Image6", Image6Click},   {"Image5", Image5Click},   {"Image7", Image7Click},   {"Image4", Click},
      {"Image17", Image17Click}, {"Image31", Image31Click}, {"Image32", Image32Click}, {"Image8", Image8Click},
      {"Image33", Image33Click}, {"Image34", Image34Click}, {"Image35", Image35Click}, {"Image9", Image9Click},
      {"Image10", Image10Click}, {"Image11", Image11Click}, {"Image12", Image12Click}, {"Image13", Image13Click},
      {"Image14", Image14Click}, {"Image15", Image15Click}, {"Image16", Image16Click}, {"Image42", Image42Click},
      {"Image43", Image43Click},
  };
  for (const Wire& w : wires) {
    auto handler = w.handler;
    f[w.button].onClick = [&world, handler] { handler(world); };
  }
}

}  // namespace velloran
