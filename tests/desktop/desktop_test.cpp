// The desktop makes the windows shown at start first and the hidden ones right
// after the first is drawn; a hidden window made late mirrors its form as it
// stands then, and one asked for early is made at once.
#include "desktop/desktop.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "names/battle_window.h"
#include "names/sheet_window.h"
#include "qt_environment.h"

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
    sheet.build({{"Label9", Kind::Label, 55, 0, 111, 33, "Имя"}, {"Timer1", Kind::Timer, 0, 0, 0, 0}});
    battle.build({{"Label1", Kind::Label, 0, 0, 91, 13, "Имя"}});
    sheet[SheetWindow::Timer1].setInterval(1);
    dialog.show();
  }
  TestApp t;
  tk::Form& dialog;
  tk::Form& sheet;
  tk::Form& battle;
};

TEST_F(DesktopTest, HiddenWindowsAreMadeOnceTheFirstIsDrawn) {
  Desktop desktop(t.app, Desktop::Start::Shown);
  ASSERT_NE(desktop.made(dialog), nullptr);
  EXPECT_EQ(desktop.made(sheet), nullptr);
  // Changes the game makes before the hidden windows exist are shown by them.
  sheet[SheetWindow::Label9].setText("Воин");
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.made(sheet) && desktop.made(battle); }, 1000));
  FormWindow& late = *desktop.made(sheet);
  EXPECT_EQ(static_cast<QLabel*>(late.widget(sheet[SheetWindow::Label9]))->text(), QStringLiteral("Воин"));
  EXPECT_FALSE(late.isVisible());
  // Its timers run as soon as the window exists.
  ASSERT_NE(late.timer(sheet[SheetWindow::Timer1]), nullptr);
  EXPECT_TRUE(late.timer(sheet[SheetWindow::Timer1])->isActive());
  EXPECT_TRUE(desktop.window(dialog).isVisible());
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
