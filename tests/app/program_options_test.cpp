// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloran {
namespace {

using Action = ProgramOptions::Action;

// Checks how ParseProgramOptions turns an argument list into an action, a data folder, arguments
// for the window system and a problem text, and how ChosenDataFolder resolves a relative folder.
// Every row is compared on all four results, Misuse rows included.
struct OptionsCase {
  const char* name;
  std::vector<std::string> arguments;
  Action action;
  std::string data;  // empty: no --data
  std::vector<std::string> windowSystem;
  std::string problem;
};

TEST(ProgramOptions, ReadsTheCommandLineLikeOtherLinuxPrograms) {
  // Help and Version are not errors even next to other arguments: "--version --bogus" reports no
  // problem, and "--data x --help" still keeps x. "-platform" carries its value along, while
  // "-reverse" stands alone.
  const OptionsCase cases[] = {
      {"Nothing", {}, Action::Run, "", {}, ""},
      {"DataFolder", {"--data", "/tmp/game"}, Action::Run, "/tmp/game", {}, ""},
      {"DataFolderWithEquals", {"--data=saves"}, Action::Run, "saves", {}, ""},
      {"LastDataWins", {"--data", "a", "--data", "b"}, Action::Run, "b", {}, ""},
      {"Help", {"--help"}, Action::Help, "", {}, ""},
      {"ShortHelp", {"-h"}, Action::Help, "", {}, ""},
      {"HelpAfterData", {"--data", "x", "--help"}, Action::Help, "x", {}, ""},
      {"Version", {"--version", "--bogus"}, Action::Version, "", {}, ""},
      {"WindowSystemOptionsPassOn",
       {"-platform", "offscreen", "--data", "d", "-reverse"},
       Action::Run,
       "d",
       {"-platform", "offscreen", "-reverse"},
       ""},
      {"DataWithoutFolder", {"--data"}, Action::Misuse, "", {}, "option '--data' requires a folder"},
      {"DataEmpty", {"--data="}, Action::Misuse, "", {}, "option '--data' requires a folder"},
      {"PlatformWithoutValue", {"-platform"}, Action::Misuse, "", {}, "option '-platform' requires a value"},
      {"UnknownOption", {"--fullscreen"}, Action::Misuse, "", {}, "unrecognized option '--fullscreen'"},
      {"StrayArgument", {"Воин"}, Action::Misuse, "", {}, "unexpected argument 'Воин'"},
  };
  for (const OptionsCase& c : cases) {
    const ProgramOptions options = ParseProgramOptions(c.arguments);
    EXPECT_EQ(options.action, c.action) << c.name;
    // A missing folder and an empty path both become "" here, so this line cannot tell them apart.
    EXPECT_EQ(options.data.value_or("").string(), c.data) << c.name;
    EXPECT_EQ(options.windowSystem, c.windowSystem) << c.name;
    EXPECT_EQ(options.problem, c.problem) << c.name;
  }
}

TEST(ProgramOptions, ARelativeDataFolderIsTakenFromTheStartingFolder) {
  // The expected path is built from the test's own working directory, so the result does not
  // depend on where the tests are run.
  ProgramOptions options;
  options.data = "saves";
  EXPECT_EQ(ChosenDataFolder(options), std::filesystem::current_path() / "saves");
}

}  // namespace
}  // namespace velloran
