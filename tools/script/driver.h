// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scripted driver: the game on the headless toolkit, played line by line.
#include <iosfwd>
#include <string>

#include "files/paths.h"

namespace velloran {

// Runs a script against a fresh game playing in `data`.
// Returns 0, 1 when an expectation failed, 2 for a line it cannot understand.
// When the script comes through a descriptor (standard input: a pipe or a
// terminal), `scriptFd` names it, and the lines are read from it directly, so
// that an open duel's network goes on while the driver waits for the next.
int RunScript(std::istream& script, std::ostream& out, const DataFolder& data, int scriptFd = -1);

// The commands' part of --help, from the driver's table of commands: each
// one's usage and what it does, the duel's after the game's.
std::string CommandHelp();

}  // namespace velloran
