#pragma once
// The scripted driver: the game on the headless toolkit, played line by line.
#include <iosfwd>

#include "files/paths.h"

namespace velloran {

// Runs a script against a fresh game playing in `data`.
// Returns 0, 1 when an expectation failed, 2 for a line it cannot understand.
int RunScript(std::istream& script, std::ostream& out, const DataFolder& data);

}  // namespace velloran
