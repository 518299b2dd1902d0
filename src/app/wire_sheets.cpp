#include "app/wiring.h"

namespace velloran {

void WireSheetWindows(World&) {}

}  // namespace velloran
