// SPDX-License-Identifier: GPL-3.0-or-later
// The velloran program: the game's windows on the desktop.
#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/duel_options.h"
#include "app/game.h"
#include "desktop/desktop.h"
#include "desktop/duel_network.h"
#include "desktop/message_box.h"
#include "desktop/startup.h"
#include "desktop/text.h"
#include "duel/duel.h"
#include "toolkit/application.h"
#include "toolkit/services.h"

#ifndef VELLORAN_VERSION
#define VELLORAN_VERSION "unknown"
#endif

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its caches until the process ends; they are not the game's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

const char* const kHelp = R"(Usage: velloran [--data DIR] [--host [PORT] | --join [ADDRESS[:PORT] | LINE]]
Velloran: a turn-based duel of two fantasy characters.

  --data DIR   play in DIR instead of the player's data folder
  --host [PORT]
               open a network duel at PORT (47470 unless given, 0 for any
               free one) and ask the home router to open it; a friend's
               game joins it and plays the Monster
  --join [ADDRESS[:PORT] | LINE]
               join the network duel at ADDRESS, or the one an invitation
               line (velloran://join/HOST:PORT/слово-слово-слово-слово) names;
               what is not given is typed in the "Сетевой бой" window
  -h, --help   show this help and exit
  --version    show the version and exit

Without --data the game plays in $XDG_DATA_HOME/velloran, or in
~/.local/share/velloran when XDG_DATA_HOME is unset. A folder without a
Characters folder is created and filled with the bundled characters; a bundled
character that the folder lacks is added at start. Nothing already in the
folder is ever replaced. Qt's own options (-platform NAME, -display NAME,
-style NAME, ...) are accepted too. VELLORAN_PORT_MAPPING=off in the
environment keeps the host from asking the router.

Exit status: 0 when the game ends, 1 when it cannot start, 2 for a wrong
command line.
)";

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

void showFailure(velloran::desktop::QtMessageService& messages, const std::string& text) {
  QApplication::setWindowIcon(windowIcon());
  messages.error("Velloran", text);
}

int play(const std::filesystem::path& data, const std::optional<velloran::DuelRequest>& duelRequest) {
  QApplication::setQuitOnLastWindowClosed(false);  // the toolkit says when the game ends
  velloran::desktop::QtMessageService messages;
  tk::SystemClock clock;
  tk::LinearRandom random(static_cast<std::uint32_t>(clock.counter()));
  tk::Application app(messages, clock, random);
  // Only a duel makes the network; it outlives the duel, for the duel's goodbye.
  std::optional<velloran::desktop::DuelNetwork> network;
  try {
    auto world = velloran::createGame(app, velloran::DataFolder(data));
    std::unique_ptr<velloran::Duel> duel;
    if (duelRequest)
      duel = velloran::OpenDuel(*world, network.emplace().network(), *duelRequest, velloran::RouterPortMapping());
    QApplication::setApplicationDisplayName(velloran::desktop::toQt(app.title));
    velloran::desktop::Desktop desktop(app, velloran::desktop::Desktop::Start::Shown);
    // Qt gives the icon to every window already open; a frame's icon a few
    // milliseconds late is not worth delaying the first window for.
    desktop.whenFirstDrawn([] { QApplication::setWindowIcon(windowIcon()); });
    return desktop.run();
  } catch (const std::exception& e) {
    // Start-up failed before the event loop: say why rather than vanish.
    showFailure(messages, e.what());
    return EXIT_FAILURE;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const velloran::desktop::Program program{"velloran", kHelp, VELLORAN_VERSION, "org.velloran.Velloran"};
  // The duel's options first; the rest is the programs' common command line.
  const velloran::DuelOptions duel = velloran::TakeDuelOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!duel.problem.empty()) {
    std::cerr << "velloran: " << duel.problem << "\nTry 'velloran --help' for more information.\n";
    return 2;
  }
  std::vector<std::string> rest = duel.rest;
  std::vector<char*> restArgv{argv[0]};
  for (std::string& argument : rest) restArgv.push_back(argument.data());
  restArgv.push_back(nullptr);
  const auto start = [&duel](QApplication&, const std::filesystem::path& data) { return play(data, duel.request); };
  return velloran::desktop::RunProgram(static_cast<int>(restArgv.size()) - 1, restArgv.data(), program, start,
                                       [](const std::string& text) {
                                         velloran::desktop::QtMessageService messages;
                                         showFailure(messages, text);
                                       });
}
