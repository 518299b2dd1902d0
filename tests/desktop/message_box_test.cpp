// SPDX-License-Identifier: GPL-3.0-or-later
// The game's message boxes: modal, titled, one OK button (or "Да" and "Нет"), timers still firing.
#include "desktop/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <utility>

#include "names/sheet_window_names.h"
#include "qt_environment.h"
#include "toolkit/error.h"

namespace velloran::desktop {
namespace {

struct SeenBox {
  QString title, text;
  int width = 0;
  int buttons = 0;
  bool modal = false;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* owner = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
};

// Watches for the box, lets a timer tick a few times while it is open, then presses OK.
class BoxCloser {
 public:
  BoxCloser() {
    QObject::connect(&ticker_, &QTimer::timeout, [this] { step(); });
    ticker_.start(5);
  }
  SeenBox seen;
  int ticksWhileOpen = 0;

 private:
  void step() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (++ticksWhileOpen < 3) return;
    seen = {box->windowTitle(), box->text(), box->width(),        static_cast<int>(box->buttons().size()),
            box->isModal(),     box->icon(), box->parentWidget(), box->windowModality()};
    ticker_.stop();
    box->button(QMessageBox::Ok)->click();
  }
  QTimer ticker_;
};

TEST(QtMessageServiceTest, AMessageIsAModalBoxWithOneOkButtonAndTimersKeepFiring) {
  testing::qtApp();
  QtMessageService service;
  BoxCloser closer;
  service.message("Velloran", "Ян играет нечестно!!!\rвторая");
  EXPECT_EQ(closer.seen.title, QStringLiteral("Velloran"));
  EXPECT_EQ(closer.seen.text, QStringLiteral("Ян играет нечестно!!!\nвторая"));
  EXPECT_EQ(closer.seen.buttons, 1);
  EXPECT_TRUE(closer.seen.modal);
  EXPECT_EQ(closer.seen.icon, QMessageBox::NoIcon);
  EXPECT_GE(closer.ticksWhileOpen, 3);
}

// A short message still leaves its title room: no "Vel...an" in the title bar.
TEST(QtMessageServiceTest, ABoxIsWideEnoughForItsTitle) {
  testing::qtApp();
  QtMessageService service;
  for (const char* title : {"Velloran", "Velloran, the duel of two"}) {
    BoxCloser closer;
    service.message(title, "Да");
    const int titleWidth =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(QString::fromUtf8(title));
    EXPECT_GE(closer.seen.width, titleWidth + 150) << title;
  }
}

TEST(QtMessageServiceTest, AnErrorCarriesTheErrorIcon) {
  testing::qtApp();
  QtMessageService service;
  BoxCloser closer;
  service.error("Velloran", "File not found");
  EXPECT_EQ(closer.seen.title, QStringLiteral("Velloran"));
  EXPECT_EQ(closer.seen.text, QStringLiteral("File not found"));
  EXPECT_EQ(closer.seen.icon, QMessageBox::Critical);
}

// Answers a question box the way a player would: a button by its text, or Escape.
class QuestionAnswerer {
 public:
  explicit QuestionAnswerer(QString press) : press_(std::move(press)) {
    QObject::connect(&ticker_, &QTimer::timeout, [this] { step(); });
    ticker_.start(5);
  }
  SeenBox seen;
  QStringList buttons;
  QString defaultButton;

 private:
  void step() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    ticker_.stop();
    seen = {box->windowTitle(), box->text(), box->width(),        static_cast<int>(box->buttons().size()),
            box->isModal(),     box->icon(), box->parentWidget(), box->windowModality()};
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    buttons.sort();
    if (box->defaultButton()) defaultButton = box->defaultButton()->text();
    if (press_.isEmpty()) {
      QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    for (QAbstractButton* b : box->buttons())
      if (b->text() == press_) b->click();
  }
  QString press_;
  QTimer ticker_;
};

TEST(QtMessageServiceTest, AQuestionHasTheButtonsDaAndNetAndAnswersWithTheOnePressed) {
  testing::qtApp();
  QtMessageService service;
  const struct {
    const char* press;
    bool answer;
  } cases[] = {{"Да", true}, {"Нет", false}, {"", false}};
  for (const auto& c : cases) {
    QuestionAnswerer answerer{QString::fromUtf8(c.press)};
    EXPECT_EQ(service.question("Velloran", "Герой не сохранён. Выйти без сохранения?"), c.answer) << c.press;
    EXPECT_EQ(answerer.seen.title, QStringLiteral("Velloran"));
    EXPECT_EQ(answerer.seen.text, QStringLiteral("Герой не сохранён. Выйти без сохранения?"));
    EXPECT_EQ(answerer.seen.icon, QMessageBox::Question);
    EXPECT_TRUE(answerer.seen.modal);
    EXPECT_EQ(answerer.buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    EXPECT_EQ(answerer.defaultButton, QStringLiteral("Нет"));
  }
}

// Under a window manager the box stays with the game's framed window, even while
// a borderless sheet window is the active one.
TEST(QtMessageServiceTest, ABoxBelongsToTheShownFramedWindowOfTheGame) {
  testing::TestApp t;
  tk::Form& dialog = t.app.createForm("Form3");
  tk::Form& sheet = t.app.createForm("Form2");
  tk::Form& battle = t.app.createForm("Form1");
  sheet.border = tk::Border::None;
  FormWindow dialogWindow(dialog), sheetWindow(sheet), battleWindow(battle);
  QtMessageService service;
  {
    ASSERT_TRUE(testing::showActive(dialogWindow));
    BoxCloser closer;
    service.message("Velloran", "x");
    EXPECT_EQ(closer.seen.owner, &dialogWindow);
    EXPECT_EQ(closer.seen.modality, Qt::ApplicationModal);
  }
  dialog.hide();
  battle.show();
  ASSERT_TRUE(testing::showActive(sheetWindow));
  ASSERT_EQ(t.app.activeForm(), &sheet);
  BoxCloser closer;
  service.error("Velloran", "y");
  EXPECT_EQ(closer.seen.owner, &battleWindow);
}

// Qt does not re-enter a timer's handler: a tick whose own handler shows an error
// box waits for the box, so a failing turn shows one box at a time, while the
// other timers keep firing.
TEST(QtMessageServiceTest, ATickThatShowsAnErrorBoxDoesNotTickAgainUntilItCloses) {
  testing::qtApp();
  QtMessageService service;
  tk::FixedClock clock;
  tk::LinearRandom random;
  tk::Application app(service, clock, random);
  tk::Form& form = app.createForm("Form1");
  tk::Control& failing = form.add("Timer1", tk::Kind::Timer);
  tk::Control& other = form.add("Timer2", tk::Kind::Timer);
  for (tk::Control* t : {&failing, &other}) t->setInterval(10);
  int failingTicks = 0, otherTicks = 0, failingWhenClosed = -1;
  failing.onTimer = [&] {
    ++failingTicks;
    throw tk::Error("'x' is not a valid integer value");
  };
  other.onTimer = [&] { ++otherTicks; };
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || otherTicks < 10) return;
    failingWhenClosed = failingTicks;
    failing.setEnabled(false);  // no second box once this one closes
    box->button(QMessageBox::Ok)->click();
  });
  closer.start(5);
  FormWindow window(form);
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return failingWhenClosed >= 0; }, 5000));
  EXPECT_EQ(failingWhenClosed, 1);
}

TEST(QtMessageServiceTest, WithNoWindowShownABoxStandsAlone) {
  testing::TestApp t;
  QtMessageService service;
  BoxCloser closer;
  service.message("Velloran", "x");
  EXPECT_EQ(closer.seen.owner, nullptr);
}

}  // namespace
}  // namespace velloran::desktop
