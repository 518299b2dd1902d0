// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts the windows ask for map to installed faces; keys map to virtual-key codes.
#include <gtest/gtest.h>

#include <QFontInfo>

#include "desktop/fonts.h"
#include "desktop/keys.h"
#include "qt_environment.h"

namespace velloran::desktop {
namespace {

// Checks two translations the desktop makes: a requested font into the face Qt really finds for
// it, at the same pixel size, and a Qt key with its character into a virtual-key code.
TEST(FontsTest, TheWindowsFontsResolveToTheirSubstitutes) {
  testing::qtApp();
  const QFontInfo sans(qtFont({"MS Sans Serif", 11, false}));
  EXPECT_EQ(sans.family(), QStringLiteral("PT Sans"));
  EXPECT_EQ(sans.pixelSize(), 11);
  const QFontInfo chancery(qtFont({"Monotype Corsiva", 27, false}));
  // Either the named substitute or any other italic face is accepted, so the result depends on the
  // installed fonts.
  EXPECT_TRUE(chancery.family() == QStringLiteral("Z003") || chancery.italic()) << chancery.family().toStdString();
  EXPECT_EQ(chancery.pixelSize(), 27);
}

TEST(KeysTest, QtKeysBecomeVirtualKeyCodes) {
  struct Row {
    int key;
    char32_t ch;
    int vk;
  };
  // Letters give the code of their capital whatever the case of the character: U'a' becomes 65.
  // Both Enter keys give 13, the Cyrillic key keeps its own value and an unknown key gives 0.
  const Row rows[] = {
      {Qt::Key_Shift, 0, 16},     {Qt::Key_Return, U'\r', 13}, {Qt::Key_Enter, U'\r', 13},
      {Qt::Key_Escape, 0x1B, 27}, {Qt::Key_Space, U' ', 32},   {Qt::Key_A, U'a', 65},
      {Qt::Key_Z, U'Z', 90},      {Qt::Key_7, U'7', 55},       {Qt::Key_Backspace, 8, 8},
      {Qt::Key_F1, 0, 112},       {0x424, U'ф', 0x424},        {Qt::Key_NumberSign, U'#', 35},
      {Qt::Key_unknown, 0, 0},
  };
  for (const Row& row : rows) EXPECT_EQ(virtualKey(row.key, row.ch), row.vk) << row.key;
}

}  // namespace
}  // namespace velloran::desktop
