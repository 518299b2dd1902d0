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
};
// Every problem, in the order the folders and files are read.
std::vector<Problem> CheckTreeProblems(const velloran::DataFolder& data);

// "<file>:<line>: <what>" or "<file>: <what>".
std::string ProblemLine(const Problem& problem);
// One line per problem, the files named below `dir` as it is written.
std::vector<std::string> CheckTree(const std::filesystem::path& dir);

}  // namespace forge
