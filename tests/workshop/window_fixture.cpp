// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fixture.h"

#include <QPainter>

#include "desktop/startup.h"
#include "look.h"

namespace workshop::ui::testing {

QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "workshop_window_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    // As the program starts: Qt's own texts in Russian, the game's look.
    velloran::desktop::InstallQtTranslations(*a);
    applyLook(*a);
    return a;
  }();
  return *app;
}

QImage TestPhoto(int width, int height) {
  QImage photo(width, height, QImage::Format_RGB32);
  QPainter p(&photo);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(0x9a, 0xb8, 0xd8));
  sky.setColorAt(1, QColor(0xc9, 0xa2, 0x3a));
  p.fillRect(photo.rect(), sky);
  p.setPen(Qt::NoPen);
  // The face sits right of the middle, so a centred square would cut it.
  const QPointF face(width * 0.7, height * 0.45);
  const qreal r = height * 0.22;
  p.setBrush(QColor(0x2b, 0x21, 0x18));
  p.drawEllipse(face, r * 1.15, r * 1.2);
  p.setBrush(QColor(0xe0, 0xb0, 0x88));
  p.drawEllipse(face, r, r * 1.05);
  return photo;
}

}  // namespace workshop::ui::testing

// Under LeakSanitizer: fontconfig keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
