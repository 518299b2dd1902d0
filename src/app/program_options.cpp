// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "files/data_folder.h"

namespace velloran {

namespace {

// Options Qt's applications take for themselves (one dash).
constexpr std::array<std::string_view, 14> kWindowSystemWithValue = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin",     "-display",
    "-style",    "-stylesheet",         "-session",       "-name",       "-title",
    "-geometry", "-qwindowgeometry",    "-qwindowtitle",  "-qwindowicon"};
// Each of these stands alone, so the argument after it is parsed afresh.
constexpr std::array<std::string_view, 5> kWindowSystemFlags = {"-reverse", "-nograb", "-dograb", "-sync",
                                                                "-widgetcount"};

// Whole words are compared, so "-platform=offscreen" does not match "-platform" and ends as an
// unrecognized option.
template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Starts from fresh options, so a folder or window system options gathered before the mistake are
// dropped.
ProgramOptions Misuse(std::string problem) {
  ProgramOptions options;
  options.action = ProgramOptions::Action::Misuse;
  options.problem = std::move(problem);
  return options;
}

}  // namespace

// Reads from left to right and stops at the first help, version or mistake: "--help --bad" gives
// Help, but "--bad --help" gives Misuse. When --data is repeated, the last folder stays.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasNext = i + 1 < arguments.size();
    if (argument == "--help" || argument == "-h") {
      options.action = ProgramOptions::Action::Help;
      return options;
    }
    if (argument == "--version") {
      options.action = ProgramOptions::Action::Version;
      return options;
    }
    if (argument == "--data" || argument.starts_with("--data=")) {
      std::string folder;
      if (argument == "--data") {
        if (!hasNext) return Misuse("option '--data' requires a folder");
        // The next argument is taken as it stands and skipped by the loop, even if it starts with
        // a dash: "--data --help" plays in a folder named "--help".
        folder = arguments[++i];
      } else {
        // 7 is the length of "--data=", so "--data=/tmp/x" leaves "/tmp/x".
        folder = argument.substr(7);
      }
      // Catches both a bare "--data=" and an empty argument after "--data".
      if (folder.empty()) return Misuse("option '--data' requires a folder");
      options.data = folder;
    } else if (Contains(kWindowSystemWithValue, argument)) {
      if (!hasNext) return Misuse("option '" + argument + "' requires a value");
      // Option and value are stored next to each other; DisplayOf finds the platform by looking
      // one place after "-platform".
      options.windowSystem.push_back(argument);
      options.windowSystem.push_back(arguments[++i]);
    } else if (Contains(kWindowSystemFlags, argument)) {
      options.windowSystem.push_back(argument);
    } else if (argument.starts_with("-")) {
      return Misuse("unrecognized option '" + argument + "'");
    } else {
      // An empty argument lands here too, since it has no dash.
      return Misuse("unexpected argument '" + argument + "'");
    }
  }
  return options;
}

Display DisplayOf(const ProgramOptions& options, const char* qtPlatform, const char* display, const char* wayland) {
  Display out;
  // Writing the bound as i + 1 keeps it valid for an empty list, where size() - 1 would wrap
  // around. There is no break, so the last "-platform" wins.
  for (std::size_t i = 0; i + 1 < options.windowSystem.size(); ++i)
    if (options.windowSystem[i] == "-platform") out.platform = options.windowSystem[i + 1];
  // The environment's value counts only when the command line names no platform. The null test
  // comes first because a std::string must not be assigned a null pointer.
  if (out.platform.empty() && qtPlatform) out.platform = qtPlatform;
  // A variable that is set but empty counts as no display.
  out.x11 = display && *display;
  out.wayland = wayland && *wayland;
  return out;
}

// Only the beginning is compared, so a name with parameters, such as "vnc:size=800x600", is
// recognized as well.
bool HeadlessPlatform(std::string_view platform) {
  return platform.starts_with("offscreen") || platform.starts_with("minimal") || platform.starts_with("vnc");
}

std::optional<std::string> NoDisplayProblem(const Display& display) {
  if (display.x11 || display.wayland || HeadlessPlatform(display.platform)) return std::nullopt;
  return "не найден графический дисплей (не заданы ни DISPLAY, ни WAYLAND_DISPLAY).\n"
         "Запустите игру из сеанса рабочего стола.";
}

bool PreferXcb(const Display& display) { return display.wayland && display.x11 && display.platform.empty(); }

std::filesystem::path ChosenDataFolder(const ProgramOptions& options) {
  // A relative folder is resolved against the current directory at this moment, so a later change
  // of directory does not move it.
  if (options.data) return std::filesystem::absolute(*options.data);
  return PlayerDataFolder();
}

}  // namespace velloran
