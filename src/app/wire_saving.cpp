#include "app/wiring.h"

namespace velloran {

void WireSaving(World& world) {
  tk::Form& battle = *world.Form1;
  // Closing the battle window ends the game by closing the main window.
  battle.onClose = [&world] { world.Form3->close(); };
}

}  // namespace velloran
