// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/startup.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/program_options.h"
#include "desktop/fonts.h"
#include "files/data_folder.h"
#include "toolkit/process.h"

namespace velloran::desktop {
namespace {

// The program's name and the window system's options, for Qt.
std::vector<char*> QtArguments(char* program, std::vector<std::string>& options) {
  // The entries point into `program` and the option strings themselves, so those strings must stay
  // alive and unchanged for as long as Qt uses the array.
  std::vector<char*> arguments{program};
  for (std::string& option : options) arguments.push_back(option.data());
  // Ends the array as argv ends, with a null pointer that the caller must leave out of the count.
  arguments.push_back(nullptr);
  return arguments;
}

}  // namespace

bool InstallQtTranslations(QCoreApplication& qt) {
  auto* translator = new QTranslator(&qt);
  translator->setObjectName(QStringLiteral("qtbase_ru"));
  if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

// The order matters: the command line is answered and the display checked before QApplication
// exists, because Qt ends the process itself when it cannot open a display.
int RunProgram(int argc, char** argv, const Program& program, const ProgramStart& start,
               const StartFailureBox& failureBox) {
  tk::ignoreFileSizeLimitSignal();
  ProgramOptions options = ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (options.action) {
    case ProgramOptions::Action::Help:
      std::cout << program.help;
      return EXIT_SUCCESS;
    case ProgramOptions::Action::Version:
      std::cout << program.name << " " << program.version << "\n";
      return EXIT_SUCCESS;
    case ProgramOptions::Action::Misuse:
      std::cerr << program.name << ": " << options.problem << "\nTry '" << program.name
                << " --help' for more information.\n";
      return 2;
    case ProgramOptions::Action::Run:
      break;
  }
  // The variables are passed as getenv gives them, null when unset.
  const Display display =
      DisplayOf(options, std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (const auto problem = NoDisplayProblem(display)) {
    std::cerr << program.name << ": " << *problem << "\n";
    return EXIT_FAILURE;
  }
  // QApplication reads this variable while it is constructed, so setting it later would have no
  // effect.
  if (PreferXcb(display)) qputenv("QT_QPA_PLATFORM", "xcb");

  std::vector<char*> qtArgv = QtArguments(argv[0], options.windowSystem);
  // The closing null is not counted: a program name and two options make four entries and a count
  // of 3. QApplication keeps references to both count and array, so they are declared before it
  // and outlive it.
  int qtArgc = static_cast<int>(qtArgv.size()) - 1;
  QApplication qt(qtArgc, qtArgv.data());
  QGuiApplication::setDesktopFileName(QString::fromUtf8(program.desktopFileName));
  // Needs the application as the translator's owner, and comes before the first box that could
  // show Qt's texts, the failure box below.
  InstallQtTranslations(qt);
  installFontSubstitutions();

  std::filesystem::path data;
  try {
    data = ChosenDataFolder(options);
    PrepareDataFolder(data, BundledDataFolder(ProgramFile(argv[0])));
  } catch (const std::exception& e) {
    std::cerr << program.name << ": " << e.what() << "\n";
    // On a headless platform nobody could see or close the box, so standard error has to do.
    if (!HeadlessPlatform(QGuiApplication::platformName().toStdString())) failureBox(e.what());
    return EXIT_FAILURE;
  }
  // Outside the try block: an exception from `start` is not reported as a data folder problem but
  // goes on to the caller.
  return start(qt, data);
}

}  // namespace velloran::desktop
