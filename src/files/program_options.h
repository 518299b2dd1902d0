#pragma once
// The command line of the desktop programs: --data DIR, --help, --version, and
// the window system's own options, which are handed on to it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velloran {

struct ProgramOptions {
  enum class Action { Run, Help, Version, Misuse };
  Action action = Action::Run;
  std::optional<std::filesystem::path> data;  // --data DIR, as given
  std::vector<std::string> windowSystem;      // e.g. "-platform", "offscreen", in their order
  std::string problem;                        // for Misuse: what was wrong, for the message
};

// Reads the arguments after the program's name. --help and --version win over
// everything after them, as in other Linux programs.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments);

// The folder to play in: --data made absolute, or the player's data folder.
std::filesystem::path ChosenDataFolder(const ProgramOptions& options);

}  // namespace velloran
