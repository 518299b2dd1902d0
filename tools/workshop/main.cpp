// SPDX-License-Identifier: GPL-3.0-or-later
// velloran-workshop: makes and edits Velloran's characters and items in a
// window, with the game's own code, and reads a hero's battles.
#include <QApplication>
#include <QIcon>
#include <filesystem>
#include <string>

#include "boxes.h"
#include "desktop/startup.h"
#include "look.h"
#include "workshop_window.h"

#ifndef VELLORAN_VERSION
// Starts the workshop by handing RunProgram() a description of the program and two callbacks: one
// opens the window on a data folder and runs the event loop, the other shows a text in an error
// box. Both use the same boxes object by reference, so it is made in main() and outlives them. The
// version reads "unknown" unless the build defines one.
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

QIcon WorkshopIcon() {
  QIcon icon = QIcon::fromTheme(QStringLiteral("velloran-workshop"));
  // Without an icon in the desktop's theme the built-in pictures are used. arg() replaces both %1
  // at once, so size 16 gives the folder 16x16.
  if (icon.isNull())
    for (int size : {16, 32, 48, 64, 128, 256})
      icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/velloran-workshop.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  const velloran::desktop::Program program{"velloran-workshop", Help, VELLORAN_VERSION, "org.velloran.Workshop"};
  workshop::ui::QtBoxes boxes;
  return velloran::desktop::RunProgram(
      argc, argv, program,
      [&boxes](QApplication& app, const std::filesystem::path& dataFolder) {
        QApplication::setApplicationName(QStringLiteral("velloran-workshop"));
        QApplication::setWindowIcon(WorkshopIcon());
        // Comes before the window is built, so that its widgets start with the right font and Qt's
        // texts already translated.
        workshop::ui::applyLook(app);
        // Lives on the stack, so it is destroyed when the event loop ends, while the application
        // still exists.
        workshop::ui::WorkshopWindow window(dataFolder, boxes);
        window.show();
        return QApplication::exec();
      },
      [&boxes](const std::string& text) {
        // Set here as well, since this callback cannot count on the other one having run.
        QApplication::setWindowIcon(WorkshopIcon());
        boxes.error(nullptr, QString::fromStdString(text));
      });
}
