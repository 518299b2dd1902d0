// The game's message boxes: modal, titled, one OK button (or "Да" and "Нет"), timers still firing.
#include "desktop/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <utility>

#include "qt_environment.h"

namespace velloran::desktop {
namespace {

struct SeenBox {
  QString title, text;
  int buttons = 0;
  bool modal = false;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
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
    seen = {box->windowTitle(), box->text(), static_cast<int>(box->buttons().size()), box->isModal(), box->icon()};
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
    seen = {box->windowTitle(), box->text(), static_cast<int>(box->buttons().size()), box->isModal(), box->icon()};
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

}  // namespace
}  // namespace velloran::desktop
