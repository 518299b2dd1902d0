#pragma once
// The scripted driver: the game on the headless toolkit, played line by line.
#include <iosfwd>

namespace velloran {

// Runs a script against a fresh game in the current working directory.
// Returns 0, 1 when an expectation failed, 2 for a line it cannot understand.
int RunScript(std::istream& script, std::ostream& out);

}  // namespace velloran
