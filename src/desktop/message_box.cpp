#include "desktop/message_box.h"

#include <QMessageBox>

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

}  // namespace velloran::desktop
