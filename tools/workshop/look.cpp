#include "look.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "desktop/fonts.h"
#include "toolkit/control.h"

namespace workshop::ui {

void applyLook(QApplication& app) {
  velloran::desktop::installFontSubstitutions();
  // Qt's own dialogs (the file dialog, the buttons of the boxes) in Russian too.
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(translator);
  app.setFont(velloran::desktop::qtFont(tk::Font{"MS Sans Serif", 12, false}));
}

QFont headingFont(int pixelSize) { return velloran::desktop::qtFont(tk::Font{"Monotype Corsiva", pixelSize, true}); }

QString refusalStyle() { return QStringLiteral("color: #a8322a;"); }
QString warningStyle() { return QStringLiteral("color: #8a5a00;"); }

}  // namespace workshop::ui
