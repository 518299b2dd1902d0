// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One start-up for the two programs with windows, the game and the workshop,
// so both answer their command line, refuse to start without a display, take
// Qt's own options and prepare the data folder alike.
#include <QApplication>
#include <filesystem>
#include <functional>
#include <string>

namespace velloran::desktop {

struct Program {
  const char* name;             // "velloran": the messages' prefix and --version's
  const char* help;             // the --help text
  const char* version;          // the version --version prints
  const char* desktopFileName;  // the menu entry's id
};

// What a program does once the start-up is done: it has its QApplication and
// its data folder, made ready to play in, and returns the exit status.
using ProgramStart = std::function<int(QApplication& qt, const std::filesystem::path& data)>;
// Says why the program cannot start, in a box; runs only on a display.
using StartFailureBox = std::function<void(const std::string& text)>;

// Qt's own texts (the buttons of its boxes and dialogs, its network's errors)
// in Russian, the language of the windows, whatever the locale says. False
// when Qt's translations are not installed.
bool InstallQtTranslations(QCoreApplication& qt);

// The whole start-up. Exit status: 0 for --help and --version, 2 for a wrong
// command line, 1 when there is no display or the data folder cannot be made
// ready (said on standard error, and in a box when there is a screen for one);
// otherwise whatever `start` returns.
int RunProgram(int argc, char** argv, const Program& program, const ProgramStart& start,
               const StartFailureBox& failureBox);

}  // namespace velloran::desktop
