#include "desktop/message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "desktop/text.h"

namespace velloran::desktop {

namespace {
void showBox(QMessageBox::Icon icon, const std::string& title, const std::string& text) {
  QMessageBox box(icon, toQt(title), withLineFeeds(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);  // names typed by the player are not markup
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}
}  // namespace

void QtMessageService::message(const std::string& title, const std::string& text) {
  showBox(QMessageBox::NoIcon, title, text);
}

void QtMessageService::error(const std::string& title, const std::string& text) {
  showBox(QMessageBox::Critical, title, text);
}

bool QtMessageService::question(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Question, toQt(title), withLineFeeds(text), QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
  // The safe answer is the default, and closing the box gives it too.
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace velloran::desktop
