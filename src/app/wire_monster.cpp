#include "app/wiring.h"

namespace velloran {

void WireMonster(World&) {}

}  // namespace velloran
