// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer mirrors the toolkit's windows: geometry, frames, controls,
// hints, visibility, the log, pictures, stacking and timers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "desktop/desktop.h"
#include "desktop/fonts.h"
#include "desktop/picture_view.h"
#include "qt_environment.h"
#include "support/control_names.h"

namespace velloran::desktop {
namespace {

using testing::TestApp;
using tk::Kind;

// Builds a toolkit form with controls of every kind the renderer handles and checks the Qt window
// made from it. The window is created on the first call of window() or w(), which splits each test
// in two: what is set on the form before that call is read while building, and what is set
// afterwards has to reach the existing widgets through the form's notifications. Tests that look
// at visibility, pixels or scrolling first put the window on the screen.
class FormWindowTest : public ::testing::Test {
 protected:
  // Some rows are set up for particular tests: Points lies inside Box and has no size of its own,
  // Press starts hidden and overlaps Button, and Manual starts hidden.
  FormWindowTest() : form(t.app.createForm("Form1")) {
    form.setBounds(226, 122, 300, 200);
    form.build({
        {"Name", Kind::Label, 0, 0, 91, 13, "Имя"},
        {"Box", Kind::GroupBox, 90, 100, 31, 31},
        {"Points", Kind::Label, 5, 10, 0, 0, "5", "", true, true, "Box"},
        {"Field", Kind::Picture, 100, 0, 40, 20},
        {"Button", Kind::Picture, 0, 145, 25, 25, "", "Назад(-1 ЕХ)\rвторая строка"},
        {"Press", Kind::Picture, 5, 145, 25, 25, "", "", false},
        {"Log", Kind::Memo, 100, 60, 196, 60},
        {"Line", Kind::Edit, 0, 30, 90, 21},
        {"Ok", Kind::Button, 0, 60, 75, 25, "Принять"},
        {"Manual", Kind::CheckBox, 0, 90, 90, 17, "Ручное", "", false},
        {"Timer", Kind::Timer, 0, 0, 0, 0},
    });
  }
  // Looks the control up on the form and returns its widget, building the window if this is the
  // first use.
  QWidget* w(const char* name) { return window().widget(ByName(form, name)); }
  // Built on demand, so that a test can still change the form's plain fields, such as alignment or
  // showHint, before they are read.
  FormWindow& window() {
    if (!window_) window_ = std::make_unique<FormWindow>(form);
    return *window_;
  }

  TestApp t;
  tk::Form& form;
  // Declared last and therefore destroyed first, while the form it mirrors still exists.
  std::unique_ptr<FormWindow> window_;
};

TEST_F(FormWindowTest, WindowIsCreatedHiddenAtItsFramePositionWithAFixedSize) {
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(window().pos(), QPoint(226, 122));  // the frame's top left; the same as the client's without a frame
  EXPECT_EQ(window().geometry(), QRect(226, 122, 300, 200));
  // Equal minimum and maximum sizes are what keeps the player from resizing the window.
  EXPECT_EQ(window().minimumSize(), QSize(300, 200));
  EXPECT_EQ(window().maximumSize(), QSize(300, 200));
  EXPECT_TRUE(window().windowTitle().isEmpty());
}

TEST_F(FormWindowTest, SlidingWidthAndLeftFollowTheForm) {
  // Builds the window first; otherwise the new width and position would simply be read at creation
  // and no following would be tested.
  window();
  form.setWidth(444);
  form.setLeft(580);
  EXPECT_EQ(window().geometry(), QRect(580, 122, 444, 200));
  // The fixed size has to move along with the width, or the old maximum of 300 would hold the
  // window back.
  EXPECT_EQ(window().maximumSize(), QSize(444, 200));
}

TEST_F(FormWindowTest, BordersDecideTheFrame) {
  tk::Form& sheet = t.app.createForm("Form2");
  // The border is a plain field, so it is set before the window that reads it is constructed.
  sheet.border = tk::Border::None;
  FormWindow borderless(sheet);
  EXPECT_TRUE(borderless.windowFlags() & Qt::FramelessWindowHint);

  // The fixture's form keeps its default border: a title and a close button, but nothing to
  // minimise or maximise it.
  const Qt::WindowFlags dialog = window().windowFlags();
  EXPECT_FALSE(dialog & Qt::FramelessWindowHint);
  EXPECT_TRUE(dialog & Qt::WindowTitleHint);
  EXPECT_TRUE(dialog & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dialog & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog & Qt::WindowMaximizeButtonHint);
}

TEST_F(FormWindowTest, VisibilityAndTitleOfTheWindowFollowTheForm) {
  ASSERT_TRUE(testing::showActive(window()));
  EXPECT_TRUE(window().isVisible());
  form.setTitle("Сумка");
  EXPECT_EQ(window().windowTitle(), QStringLiteral("Сумка"));
  // Hiding the form is enough; the test never touches the Qt window itself.
  form.hide();
  EXPECT_FALSE(window().isVisible());
}

TEST_F(FormWindowTest, EachKindHasItsWidgetAtItsBounds) {
  struct Row {
    const char* name;
    const char* qtClass;
    QRect bounds;
  };
  // Bounds are relative to the parent, which for these rows is the window, so they equal the
  // numbers given to build.
  const Row rows[] = {
      {"Box", "QFrame", QRect(90, 100, 31, 31)},          {"Field", "QWidget", QRect(100, 0, 40, 20)},
      {"Log", "QPlainTextEdit", QRect(100, 60, 196, 60)}, {"Line", "QLineEdit", QRect(0, 30, 90, 21)},
      {"Ok", "QPushButton", QRect(0, 60, 75, 25)},        {"Manual", "QCheckBox", QRect(0, 90, 90, 17)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget* widget = w(row.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->inherits(row.qtClass));
    EXPECT_EQ(widget->geometry(), row.bounds);
  }
  // Every widget inherits QWidget, so the row for Field proves little; this cast shows that a
  // picture gets its own view class.
  EXPECT_NE(dynamic_cast<PictureView*>(w("Field")), nullptr);
  // A timer has nothing to show: it has no widget and is reached through timer() instead.
  EXPECT_EQ(window().widget(form["Timer"_control]), nullptr);
  EXPECT_NE(window().timer(form["Timer"_control]), nullptr);
}

TEST_F(FormWindowTest, ControlsInAGroupBoxSitWithinIt) {
  QWidget* points = w("Points");
  EXPECT_EQ(points->parentWidget(), w("Box"));
  EXPECT_EQ(points->pos(), QPoint(5, 10));
  // The label's own position is added to that of its box: 90 + 5 = 95 and 100 + 10 = 110.
  EXPECT_EQ(points->mapTo(&window(), QPoint(0, 0)), QPoint(95, 110));
}

TEST_F(FormWindowTest, LabelsTakeAlignmentColourAndFont) {
  // These are plain fields set before w() first builds the window, which reads them at that point.
  form["Name"_control].alignment = tk::Align::Center;
  form["Name"_control].autoSize = false;
  form["Points"_control].color = tk::Rgb{128, 0, 0};
  form["Points"_control].font = tk::Font{"Monotype Corsiva", 27, false};
  auto* name = static_cast<QLabel*>(w("Name"));
  auto* points = static_cast<QLabel*>(w("Points"));
  EXPECT_TRUE(name->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(name->geometry(), QRect(0, 0, 91, 13));
  EXPECT_EQ(name->text(), QStringLiteral("Имя"));
  EXPECT_EQ(points->palette().color(QPalette::WindowText), QColor(128, 0, 0));
  EXPECT_EQ(points->font().pixelSize(), 27);
  // QFont reports the family that was asked for, even where another installed face is used to draw
  // it.
  EXPECT_EQ(points->font().family(), QStringLiteral("Monotype Corsiva"));
  // The label's large font must not spread to the window, which keeps its 11 pixels.
  EXPECT_EQ(window().font().pixelSize(), 11);
}

TEST_F(FormWindowTest, AnAutoSizedLabelWrapsItsCaption) {
  QWidget* points = w("Points");
  // The width that fits the caption "5"; build gave the label none, so a positive value already
  // proves it was sized from its text.
  const int narrow = points->width();
  EXPECT_GT(narrow, 0);
  form["Points"_control].setText("12345");
  EXPECT_GT(points->width(), narrow);
  EXPECT_EQ(points->height(), points->sizeHint().height());
}

TEST_F(FormWindowTest, HintsBecomeTooltipsWithLineBreaks) {
  // The toolkit breaks lines with "\r", the tooltip with "\n".
  EXPECT_EQ(w("Button")->toolTip(), QStringLiteral("Назад(-1 ЕХ)\nвторая строка"));
  form["Field"_control].setHint("Е.Ж.: 5/10");
  EXPECT_EQ(w("Field")->toolTip(), QStringLiteral("Е.Ж.: 5/10"));
}

TEST_F(FormWindowTest, AHintSwitchedOffIsNeverShown) {
  form["Button"_control].showHint = false;
  FormWindow other(form);  // the switch is part of the layout, read when the window is built
  EXPECT_TRUE(other.widget(form["Button"_control])->toolTip().isEmpty());
  // A new hint must not bring the tooltip back while the switch is off.
  form["Button"_control].setHint("Защита");
  EXPECT_TRUE(other.widget(form["Button"_control])->toolTip().isEmpty());
}

TEST_F(FormWindowTest, HiddenAndDisabledControlsAreMirrored) {
  // Qt reports a child as invisible while its window is hidden, so without this the checks for
  // visible controls could not succeed.
  ASSERT_TRUE(testing::showActive(window()));
  EXPECT_FALSE(w("Manual")->isVisible());
  form["Manual"_control].show();
  EXPECT_TRUE(w("Manual")->isVisible());
  // Points is not hidden itself; it disappears because its parent does.
  form["Box"_control].hide();
  EXPECT_FALSE(w("Points")->isVisible());
  form["Ok"_control].setEnabled(false);
  EXPECT_FALSE(w("Ok")->isEnabled());
}

// Watches the document's own change signal, because replacing the whole text would give the same
// final string but lose the reader's place and cost more with every line.
TEST_F(FormWindowTest, MemoAppendInsertsAtTheEndWithoutResettingTheDocument) {
  auto* memo = static_cast<QPlainTextEdit*>(w("Log"));
  // Written before the signal is connected, so that just the second append is measured.
  form["Log"_control].append("Первый\r");
  int removedTotal = 0, lastPosition = -1, expected = -1;
  QObject::connect(memo->document(), &QTextDocument::contentsChange, [&](int position, int removed, int) {
    removedTotal += removed;
    lastPosition = position;
  });
  // characterCount includes the closing paragraph mark, so one less is the end position: "Первый"
  // and its line break make 8 characters, and the insertion must come at 7.
  expected = memo->document()->characterCount() - 1;
  form["Log"_control].append("Второй\r");
  EXPECT_EQ(removedTotal, 0);
  EXPECT_EQ(lastPosition, expected);
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Первый\nВторой\n"));

  // Text appended without a line break continues the last line.
  form["Log"_control].append("убит");
  form["Log"_control].append(" опыт\r");
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Первый\nВторой\nубит опыт\n"));
}

TEST_F(FormWindowTest, AGrowingLogShowsItsEnd) {
  ASSERT_TRUE(testing::showActive(window()));
  auto* memo = static_cast<QPlainTextEdit*>(w("Log"));
  // Fifty lines are far more than the 60 pixel high memo can show, so a scroll range must appear.
  for (int i = 0; i < 50; ++i) form["Log"_control].append("строка " + std::to_string(i) + "\r");
  QScrollBar* bar = memo->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  // The view has to keep to the newest line after each append without any call from the game.
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(FormWindowTest, SettingTheMemoTextReplacesItAll) {
  auto* memo = static_cast<QPlainTextEdit*>(w("Log"));
  form["Log"_control].append("A\r");
  form["Log"_control].setText("B\rC");
  // The text has no final "\r", so no empty line follows the C.
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("B\nC"));
  // The player can read the log but not type into it.
  EXPECT_TRUE(memo->isReadOnly());
}

// The widgets are built by the first w() call after the changes, so this covers how text and check
// state are taken over at creation.
TEST_F(FormWindowTest, TextAndCheckStateFollowTheToolkit) {
  form["Line"_control].setText("Ян");
  form["Ok"_control].setText("Закрыть");
  form["Manual"_control].setChecked(true);
  EXPECT_EQ(static_cast<QLineEdit*>(w("Line"))->text(), QStringLiteral("Ян"));
  EXPECT_EQ(static_cast<QPushButton*>(w("Ok"))->text(), QStringLiteral("Закрыть"));
  EXPECT_TRUE(static_cast<QCheckBox*>(w("Manual"))->isChecked());
}

// The colour of one pixel of a widget as the player sees it.
QColor pixelOf(QWidget* widget, QPoint p) { return widget->grab().toImage().pixelColor(p); }

TEST_F(FormWindowTest, APictureSurfaceIsPainted) {
  ASSERT_TRUE(testing::showActive(window()));
  // The surface has the control's size, 40 x 20, and starts out white. The rectangle covers its
  // top left quarter, with the pen drawing the outline and the brush the inside.
  form["Field"_control].draw([](tk::Canvas& canvas) {
    canvas.setBrush({200, 0, 0});
    canvas.rectangle(0, 0, 20, 10);
  });
  EXPECT_EQ(pixelOf(w("Field"), {5, 5}), QColor(200, 0, 0));
  EXPECT_EQ(pixelOf(w("Field"), {0, 0}), QColor(0, 0, 0));          // the pen
  EXPECT_EQ(pixelOf(w("Field"), {30, 15}), QColor(255, 255, 255));  // the rest of the white surface
}

TEST_F(FormWindowTest, PicturesDrawWithAlphaFromTheTopLeftAndStillPaintWhenDisabled) {
  ASSERT_TRUE(testing::showActive(window()));
  auto image = std::make_shared<tk::Image>(10, 10, tk::argb({0, 0, 255}));
  // A zero alpha in the bottom row should leave whatever lies behind the picture visible.
  for (int x = 0; x < 10; ++x) image->at(x, 9) = 0x00000000u;  // a see-through row
  form["Field"_control].transparent = true;
  form["Field"_control].setPicture(image);
  form["Field"_control].setEnabled(false);
  // This point lies within the 40 x 20 control but outside the 10 x 10 image, which is neither
  // stretched nor centred, so it shows the bare background to compare with.
  const QColor background = pixelOf(&window(), {100 + 35, 15});
  // The whole window is grabbed, so Field's left edge of 100 is added. The full blue also shows
  // that a disabled picture is not greyed.
  EXPECT_EQ(pixelOf(&window(), {100 + 2, 2}), QColor(0, 0, 255));
  EXPECT_EQ(pixelOf(&window(), {100 + 2, 9}), background);
}

TEST_F(FormWindowTest, LaterControlsAreStackedAbove) {
  ASSERT_TRUE(testing::showActive(window()));
  form["Button"_control].setPicture(std::make_shared<tk::Image>(25, 25, tk::argb({0, 128, 0})));
  // The point (10, 150) lies within both Button and Press. Press is still hidden and childAt
  // passes over hidden widgets, so Button is found.
  EXPECT_EQ(window().childAt(10, 150), w("Button"));
  form["Press"_control].show();
  // Press comes later in the build list and must cover Button once it is shown.
  EXPECT_EQ(window().childAt(10, 150), w("Press"));
  form["Press"_control].hide();
  // Moved out to the left, Press no longer covers the point even though it is visible again.
  form["Press"_control].setLeft(-100);
  form["Press"_control].show();
  EXPECT_EQ(window().childAt(10, 150), w("Button"));
}

TEST_F(FormWindowTest, TimersTickThroughQtTimers) {
  int ticks = 0;
  form["Timer"_control].onTimer = [&] { ++ticks; };
  // Set before the window exists, so the Qt timer must come up already running.
  form["Timer"_control].setInterval(1);
  QTimer* timer = window().timer(form["Timer"_control]);
  EXPECT_TRUE(timer->isActive());
  // An interval of 1 is raised to the renderer's minimum, while the 250 used below is passed on
  // unchanged.
  EXPECT_EQ(timer->interval(), FormWindow::kMinimumTimerInterval);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }));

  form["Timer"_control].setEnabled(false);
  EXPECT_FALSE(timer->isActive());
  // Changed while the timer is off: the new interval has to be in force when it is switched on
  // again.
  form["Timer"_control].setInterval(250);
  form["Timer"_control].setEnabled(true);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 250);
  // An interval of 0 stops the timer although it is still enabled; a Qt timer given 0 would
  // instead fire whenever the loop is idle.
  form["Timer"_control].setInterval(0);
  EXPECT_FALSE(timer->isActive());
}

TEST_F(FormWindowTest, TheDesktopShowsTheVisibleFormsOfAnApplication) {
  tk::Form& second = t.app.createForm("Form2");
  second.border = tk::Border::None;
  form.show();
  // Without a start mode the desktop makes both windows at once, and each takes its visibility
  // from its form: the first was shown, the second never was.
  Desktop desktop(t.app);
  ASSERT_EQ(desktop.windows().size(), 2u);
  EXPECT_TRUE(desktop.window(form).isVisible());
  EXPECT_FALSE(desktop.window(second).isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(&desktop.window(form)));
}

}  // namespace
}  // namespace velloran::desktop
