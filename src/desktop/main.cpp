// The velloran program: the game's windows on the desktop.
#include <QApplication>
#include <QIcon>
#include <QSize>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "app/game.h"
#include "desktop/desktop.h"
#include "desktop/fonts.h"
#include "desktop/message_box.h"
#include "desktop/text.h"
#include "toolkit/application.h"
#include "toolkit/services.h"

namespace {

// Platforms that need no display server.
bool headlessPlatform(const QByteArray& platform) {
  return platform.startsWith("offscreen") || platform.startsWith("minimal") || platform.startsWith("vnc");
}

}  // namespace

int main(int argc, char** argv) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
  const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (!x11 && !wayland && !headlessPlatform(platform)) {
    std::cerr << "velloran: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Start the game from a desktop session.\n";
    return 1;
  }
  // The game places its windows itself, which Wayland does not allow; XWayland does.
  if (wayland && x11 && platform.isEmpty()) qputenv("QT_QPA_PLATFORM", "xcb");

  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // the toolkit says when the game ends
  QIcon icon = QIcon::fromTheme(QStringLiteral("velloran"));
  if (icon.isNull()) {
    for (int size : {16, 32, 48, 64, 128, 256})
      icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/velloran.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(icon);
  velloran::desktop::installFontSubstitutions();

  velloran::desktop::QtMessageService messages;
  tk::SystemClock clock;
  tk::LinearRandom random(static_cast<std::uint32_t>(clock.counter()));
  tk::Application app(messages, clock, random);
  try {
    auto world = velloran::createGame(app);
    QApplication::setApplicationDisplayName(velloran::desktop::toQt(app.title));
    velloran::desktop::Desktop desktop(app);
    tk::Handler previous = app.onTerminate;
    app.onTerminate = [previous] {
      if (previous) previous();
      QCoreApplication::quit();
    };
    if (app.terminated()) return EXIT_SUCCESS;
    return QApplication::exec();
  } catch (const std::exception& e) {
    // Start-up failed before the event loop: say why rather than vanish.
    messages.error(app.title.empty() ? "Velloran" : app.title, e.what());
    return EXIT_FAILURE;
  }
}
