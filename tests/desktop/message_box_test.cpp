// The game's message boxes: modal, titled, one OK button, timers still firing.
#include "desktop/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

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

}  // namespace
}  // namespace velloran::desktop
