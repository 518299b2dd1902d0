// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop makes the windows shown at start first and the hidden ones right
// after the first is drawn; a hidden window runs its timers from then on and
// builds its widgets and pictures only when first shown, mirroring its form as
// it stands then; one asked for early is made at once.
#include "desktop/desktop.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "names/battle_window_names.h"
#include "names/sheet_window_names.h"
#include "qt_environment.h"
#include "toolkit/image.h"

namespace velloran::desktop {
namespace {

using testing::TestApp;
using tk::Kind;

class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest()
      : dialog(t.app.createForm("Form3")), sheet(t.app.createForm("Form2")), battle(t.app.createForm("Form1")) {
    dialog.setBounds(389, 222, 121, 121);
    dialog.build({{"Edit1", Kind::Edit, 0, 0, 121, 21}});
    sheet.border = tk::Border::None;
    sheet.build({{"Label9", Kind::Label, 55, 0, 111, 33, "Имя"},
                 {"Image1", Kind::Picture, 0, 0, 51, 51},
                 {"Timer1", Kind::Timer, 0, 0, 0, 0}});
    battle.build({{"Label1", Kind::Label, 0, 0, 91, 13, "Имя"}, {"Memo1", Kind::Memo, 0, 20, 200, 100}});
    sheet[SheetWindow::Timer1].setInterval(1);
    // A design picture, decoded when something first asks for it.
    sheet[SheetWindow::Image1].setPictureLater([this] {
      ++decoded;
      return std::make_shared<const tk::Image>(51, 51);
    });
    dialog.show();
  }
  TestApp t;
  tk::Form& dialog;
  tk::Form& sheet;
  tk::Form& battle;
  int decoded = 0;
};

TEST_F(DesktopTest, HiddenWindowsRunTheirTimersAndAreBuiltWhenFirstShown) {
  Desktop desktop(t.app, Desktop::Start::Shown);
  ASSERT_NE(desktop.made(dialog), nullptr);
  EXPECT_TRUE(desktop.made(dialog)->built());
  EXPECT_EQ(desktop.made(sheet), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.made(sheet) && desktop.made(battle); }, 1000));
  FormWindow& late = *desktop.made(sheet);
  // Its timers run as soon as the window exists; nothing else is made yet.
  ASSERT_NE(late.timer(sheet[SheetWindow::Timer1]), nullptr);
  EXPECT_TRUE(late.timer(sheet[SheetWindow::Timer1])->isActive());
  EXPECT_FALSE(late.built());
  EXPECT_EQ(late.widget(sheet[SheetWindow::Label9]), nullptr);
  EXPECT_FALSE(late.testAttribute(Qt::WA_WState_Created));  // no native window
  EXPECT_EQ(decoded, 0);
  // Changes the game makes meanwhile are shown once the window is.
  sheet[SheetWindow::Label9].setText("Воин");
  sheet[SheetWindow::Timer1].setEnabled(false);
  EXPECT_FALSE(late.timer(sheet[SheetWindow::Timer1])->isActive());
  sheet.show();
  EXPECT_TRUE(late.built());
  EXPECT_TRUE(late.isVisible());
  EXPECT_EQ(static_cast<QLabel*>(late.widget(sheet[SheetWindow::Label9]))->text(), QStringLiteral("Воин"));
  EXPECT_EQ(decoded, 1);
  // From then on it follows the form as a window built at once does.
  sheet[SheetWindow::Label9].setText("Маг");
  EXPECT_EQ(static_cast<QLabel*>(late.widget(sheet[SheetWindow::Label9]))->text(), QStringLiteral("Маг"));
  EXPECT_FALSE(desktop.made(battle)->built());
  EXPECT_TRUE(desktop.window(dialog).isVisible());
}

TEST_F(DesktopTest, ALogWrittenBeforeItsWindowIsBuiltShowsEveryLine) {
  Desktop desktop(t.app, Desktop::Start::Shown);
  FormWindow& window = desktop.window(battle);
  ASSERT_FALSE(window.built());
  battle[BattleWindow::Memo1].append("Воин защищается\r");
  battle.show();
  battle[BattleWindow::Memo1].append("Крыса защищается\r");
  EXPECT_EQ(static_cast<QPlainTextEdit*>(window.widget(battle[BattleWindow::Memo1]))->toPlainText(),
            QStringLiteral("Воин защищается\nКрыса защищается\n"));
}

TEST_F(DesktopTest, AWindowAskedForBeforeItsTurnIsMadeAtOnce) {
  Desktop desktop(t.app, Desktop::Start::Shown);
  battle.show();
  FormWindow& window = desktop.window(battle);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(static_cast<QLabel*>(window.widget(battle[BattleWindow::Label1]))->text(), QStringLiteral("Имя"));
}

TEST_F(DesktopTest, EveryWindowAtOnceWhenAsked) {
  Desktop desktop(t.app);
  for (const auto& window : desktop.windows()) ASSERT_NE(window, nullptr);
  EXPECT_FALSE(desktop.window(battle).isVisible());
}

}  // namespace
}  // namespace velloran::desktop
