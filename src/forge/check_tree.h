#pragma once
// Reads a whole data folder as the game would and lists what it would trip on.
#include <filesystem>
#include <string>
#include <vector>

namespace forge {

// One line per problem: "<file>:<line>: <what>" or "<file>: <what>".
std::vector<std::string> CheckTree(const std::filesystem::path& dir);

}  // namespace forge
