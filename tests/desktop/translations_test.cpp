// SPDX-License-Identifier: GPL-3.0-or-later
// Both programs with windows show Qt's own texts in Russian, as their own
// are, whatever language the locale asks for.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTranslator>

#include "desktop/startup.h"
#include "qt_environment.h"

namespace velloran::desktop {
namespace {

TEST(QtTranslations, QtsOwnTextsAreRussianInAnEnglishLocale) {
  QApplication& app = testing::qtApp();
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ASSERT_TRUE(InstallQtTranslations(app)) << "qt6-translations-l10n is not installed";
  // A button of Qt's boxes, and the network's word when a port is taken.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
  EXPECT_NE(QCoreApplication::translate("QNativeSocketEngine", "The bound address is already in use"),
            QStringLiteral("The bound address is already in use"));
  // The other tests of this program see Qt as it was.
  delete app.findChild<QTranslator*>(QStringLiteral("qtbase_ru"));
  QLocale::setDefault(before);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace velloran::desktop
