// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a whole data folder as the game would and lists what it would trip on.
#include <filesystem>
#include <string>
#include <vector>

#include "files/paths.h"
#include "toolkit/file_path.h"

namespace forge {

struct Problem {
  tk::FilePath file;    // named below the folder as it was given
  int line = 0;         // 0: the whole file
  std::string what;     // for the command line
  std::string russian;  // the same for the workshop
  // A note, not a problem: what the game passes by without harm (an item a
  // slot keeps spare beside the one it wears).
  bool note = false;
};
// Every problem, in the order the folders and files are read.
std::vector<Problem> CheckTreeProblems(const velloran::DataFolder& data);

// "<file>:<line>: <what>" or "<file>: <what>"; "<file>: note: <what>" for a note.
std::string ProblemLine(const Problem& problem);
// One line per problem and note, the files named below `dir` as it is written.
std::vector<std::string> CheckTree(const std::filesystem::path& dir);

}  // namespace forge
