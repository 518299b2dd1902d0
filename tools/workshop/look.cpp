#include "look.h"

#include "desktop/fonts.h"
#include "toolkit/control.h"

namespace workshop::ui {

void applyLook(QApplication& app) {
  velloran::desktop::installFontSubstitutions();
  app.setFont(velloran::desktop::qtFont(tk::Font{"MS Sans Serif", 12, false}));
}

QFont headingFont(int pixelSize) { return velloran::desktop::qtFont(tk::Font{"Monotype Corsiva", pixelSize, true}); }

QString refusalStyle() { return QStringLiteral("color: #a8322a;"); }
QString warningStyle() { return QStringLiteral("color: #8a5a00;"); }

}  // namespace workshop::ui
