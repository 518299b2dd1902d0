// velloran-workshop: makes and edits Velloran's characters and items in a
// window, with the game's own code, and reads a hero's battles.
#include <QApplication>
#include <QIcon>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "boxes.h"
#include "files/data_folder.h"
#include "files/program_options.h"
#include "look.h"
#include "toolkit/process.h"
#include "workshop_window.h"

#ifndef VELLORAN_VERSION
#define VELLORAN_VERSION "unknown"
#endif

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its caches until the process ends; they are not the workshop's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

const char* const Help = R"(Usage: velloran-workshop [--data DIR]
The Velloran workshop: makes and edits heroes, Monsters and items, and shows a
hero's battles, in the same data folder the game plays in.

  --data DIR   work in DIR instead of the player's data folder
  -h, --help   show this help and exit
  --version    show the version and exit

Without --data the workshop works in $XDG_DATA_HOME/velloran (or
~/.local/share/velloran), filled from the bundled characters like the game's.
Every file is written whole or not at all; a hero that a running game holds
opens read-only. Qt's own options (-platform NAME, ...) are accepted too.

Exit status: 0 when the window is closed, 1 when it cannot start, 2 for a
wrong command line.
)";

// Platforms with no screen to show a box on.
bool HeadlessPlatform(const QString& platform) {
  return platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal"));
}

std::vector<char*> QtArguments(char* program, std::vector<std::string>& options) {
  std::vector<char*> arguments{program};
  for (std::string& option : options) arguments.push_back(option.data());
  arguments.push_back(nullptr);
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  tk::ignoreFileSizeLimitSignal();
  velloran::ProgramOptions options = velloran::ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
  using Action = velloran::ProgramOptions::Action;
  if (options.action == Action::Help) {
    std::cout << Help;
    return EXIT_SUCCESS;
  }
  if (options.action == Action::Version) {
    std::cout << "velloran-workshop " VELLORAN_VERSION "\n";
    return EXIT_SUCCESS;
  }
  if (options.action == Action::Misuse) {
    std::cerr << "velloran-workshop: " << options.problem << "\nTry 'velloran-workshop --help' for more information.\n";
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    bool platformOption = false;
    for (const std::string& o : options.windowSystem) platformOption = platformOption || o == "-platform";
    if (!platformOption) {
      std::cerr << "velloran-workshop: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n";
      return 1;
    }
  }
  std::vector<char*> qtArgv = QtArguments(argv[0], options.windowSystem);
  int qtArgc = static_cast<int>(qtArgv.size()) - 1;
  QApplication app(qtArgc, qtArgv.data());
  QApplication::setApplicationName(QStringLiteral("velloran-workshop"));
  QApplication::setDesktopFileName(QStringLiteral("org.velloran.Workshop"));
  QIcon icon = QIcon::fromTheme(QStringLiteral("velloran-workshop"));
  if (icon.isNull())
    for (int size : {16, 32, 48, 64, 128, 256})
      icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/velloran-workshop.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
  workshop::ui::applyLook(app);

  workshop::ui::QtBoxes boxes;
  std::filesystem::path data;
  try {
    data = velloran::ChosenDataFolder(options);
    velloran::PrepareDataFolder(data, velloran::BundledDataFolder(velloran::ProgramFile(argv[0])));
  } catch (const std::exception& e) {
    std::cerr << "velloran-workshop: " << e.what() << "\n";
    if (!HeadlessPlatform(QGuiApplication::platformName())) boxes.error(nullptr, QString::fromStdString(e.what()));
    return EXIT_FAILURE;
  }
  workshop::ui::WorkshopWindow window(data, boxes);
  window.show();
  return QApplication::exec();
}
