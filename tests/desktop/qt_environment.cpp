// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_environment.h"

#include <QTest>

#include "desktop/fonts.h"

namespace velloran::desktop::testing {

QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "velloran_desktop_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    // The tests render without a display, whatever the session offers.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();
    return a;
  }();
  return *app;
}

TestApp::TestApp() : app(messages, clock, random) {
  qtApp();
  app.title = "Velloran";
}

bool showActive(FormWindow& window) {
  window.form().show();
  return QTest::qWaitForWindowActive(&window);
}

}  // namespace velloran::desktop::testing

// Under LeakSanitizer: fontconfig keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
