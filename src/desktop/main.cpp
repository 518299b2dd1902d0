// The velloran program: the game's windows on the desktop.
#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSize>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "desktop/desktop.h"
#include "desktop/fonts.h"
#include "desktop/message_box.h"
#include "desktop/text.h"
#include "files/data_folder.h"
#include "files/program_options.h"
#include "toolkit/application.h"
#include "toolkit/error.h"
#include "toolkit/process.h"
#include "toolkit/services.h"

#ifndef VELLORAN_VERSION
#define VELLORAN_VERSION "unknown"
#endif

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its caches until the process ends; they are not the game's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

// Platforms that need no display server.
bool headlessPlatform(const QByteArray& platform) {
  return platform.startsWith("offscreen") || platform.startsWith("minimal") || platform.startsWith("vnc");
}

const char* const kHelp = R"(Usage: velloran [--data DIR]
Velloran: a turn-based duel of two fantasy characters.

  --data DIR   play in DIR instead of the player's data folder
  -h, --help   show this help and exit
  --version    show the version and exit

Without --data the game plays in $XDG_DATA_HOME/velloran, or in
~/.local/share/velloran when XDG_DATA_HOME is unset. A folder without a
Characters folder is created and filled with the bundled characters; a bundled
character that the folder lacks is added at start. Nothing already in the
folder is ever replaced. Qt's own options (-platform NAME, -display NAME,
-style NAME, ...) are accepted too.

Exit status: 0 when the game ends, 1 when it cannot start, 2 for a wrong
command line.
)";

// --help, --version and a wrong command line are answered here; nothing when
// the game is to start.
std::optional<int> answerCommandLine(const velloran::ProgramOptions& options) {
  using Action = velloran::ProgramOptions::Action;
  switch (options.action) {
    case Action::Help:
      std::cout << kHelp;
      return EXIT_SUCCESS;
    case Action::Version:
      std::cout << "velloran " VELLORAN_VERSION "\n";
      return EXIT_SUCCESS;
    case Action::Misuse:
      std::cerr << "velloran: " << options.problem << "\nTry 'velloran --help' for more information.\n";
      return 2;
    case Action::Run:
      break;
  }
  return std::nullopt;
}

// -platform NAME on the command line, or QT_QPA_PLATFORM.
QByteArray requestedPlatform(const velloran::ProgramOptions& options) {
  for (std::size_t i = 0; i + 1 < options.windowSystem.size(); ++i)
    if (options.windowSystem[i] == "-platform") return QByteArray::fromStdString(options.windowSystem[i + 1]);
  return qgetenv("QT_QPA_PLATFORM");
}

// The program's name and the window system's options, for Qt.
std::vector<char*> qtArguments(char* program, std::vector<std::string>& options) {
  std::vector<char*> arguments{program};
  for (std::string& option : options) arguments.push_back(option.data());
  arguments.push_back(nullptr);
  return arguments;
}

// Makes the chosen folder ready and plays in it: the game's paths are relative.
void enterDataFolder(const velloran::ProgramOptions& options, const char* program) {
  const std::filesystem::path folder = velloran::ChosenDataFolder(options);
  velloran::PrepareDataFolder(folder, velloran::BundledDataFolder(velloran::ProgramFile(program)));
  std::error_code ec;
  std::filesystem::current_path(folder, ec);
  if (ec) throw tk::Error("Cannot enter the data folder \"" + folder.string() + "\". " + ec.message());
}

// The icon inside the program: the same pictures as the installed theme icon,
// without searching the icon themes at start. Window managers show window icons
// small; the menu takes the installed 256 px one.
QIcon windowIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128}) {
    QImageReader reader(QStringLiteral(":/icons/hicolor/%1x%1/apps/velloran.png").arg(size), "png");
    // Without guessing, Qt does not load every image plugin to ask it.
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}

// Says why the game cannot start: on the terminal, and in a box on a display.
void reportStartFailure(tk::MessageService& messages, const std::string& text) {
  std::cerr << "velloran: " << text << "\n";
  if (headlessPlatform(QGuiApplication::platformName().toUtf8())) return;
  QApplication::setWindowIcon(windowIcon());
  messages.error("Velloran", text);
}

}  // namespace

int main(int argc, char** argv) {
  tk::ignoreFileSizeLimitSignal();
  velloran::ProgramOptions options = velloran::ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (auto status = answerCommandLine(options)) return *status;
  std::vector<char*> qtArgv = qtArguments(argv[0], options.windowSystem);
  int qtArgc = static_cast<int>(qtArgv.size()) - 1;

  const QByteArray platform = requestedPlatform(options);
  const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
  const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (!x11 && !wayland && !headlessPlatform(platform)) {
    std::cerr << "velloran: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Start the game from a desktop session.\n";
    return 1;
  }
  // The game places its windows itself, which Wayland does not allow; XWayland does.
  if (wayland && x11 && platform.isEmpty()) qputenv("QT_QPA_PLATFORM", "xcb");

  QApplication qt(qtArgc, qtArgv.data());
  QApplication::setQuitOnLastWindowClosed(false);                                // the toolkit says when the game ends
  QGuiApplication::setDesktopFileName(QStringLiteral("org.velloran.Velloran"));  // the menu entry's id
  velloran::desktop::installFontSubstitutions();

  velloran::desktop::QtMessageService messages;
  tk::SystemClock clock;
  tk::LinearRandom random(static_cast<std::uint32_t>(clock.counter()));
  tk::Application app(messages, clock, random);
  try {
    enterDataFolder(options, argv[0]);
  } catch (const std::exception& e) {
    reportStartFailure(messages, e.what());
    return EXIT_FAILURE;
  }
  try {
    auto world = velloran::createGame(app);
    QApplication::setApplicationDisplayName(velloran::desktop::toQt(app.title));
    velloran::desktop::Desktop desktop(app, velloran::desktop::Desktop::Start::Shown);
    // Qt gives the icon to every window already open; a frame's icon a few
    // milliseconds late is not worth delaying the first window for.
    desktop.whenFirstDrawn([] { QApplication::setWindowIcon(windowIcon()); });
    return desktop.run();
  } catch (const std::exception& e) {
    // Start-up failed before the event loop: say why rather than vanish.
    QApplication::setWindowIcon(windowIcon());
    messages.error(app.title.empty() ? "Velloran" : app.title, e.what());
    return EXIT_FAILURE;
  }
}
