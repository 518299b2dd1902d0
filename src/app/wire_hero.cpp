#include "app/wiring.h"

namespace velloran {

void WireHeroActions(World&) {}

}  // namespace velloran
