// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of the desktop programs: --data DIR, --help, --version, and
// the window system's own options, which are handed on to it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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

// The window system a program of the game is started on, as its environment
// and command line tell it.
struct Display {
  std::string platform;  // -platform NAME, or QT_QPA_PLATFORM; empty for Qt's choice
  bool x11 = false;      // DISPLAY is set
  bool wayland = false;  // WAYLAND_DISPLAY is set
};
Display DisplayOf(const ProgramOptions& options, const char* qtPlatform, const char* display, const char* wayland);
// Platforms that need no display server: no box can be shown on them.
bool HeadlessPlatform(std::string_view platform);
// Why the program cannot show its windows, or nothing.
std::optional<std::string> NoDisplayProblem(const Display& display);
// The game places its windows itself, which Wayland does not allow; XWayland
// does, so with both and no platform chosen, the program asks for "xcb".
bool PreferXcb(const Display& display);

}  // namespace velloran
