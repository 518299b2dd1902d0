// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

#include "desktop/form_window.h"
#include "desktop/text.h"
#include "toolkit/application.h"

namespace velloran::desktop {

QWidget* BoxOwner() {
  FormWindow* owner = nullptr;
  std::ptrdiff_t ownerIndex = -1;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = dynamic_cast<FormWindow*>(widget);
    if (!window || !window->isVisible() || window->form().border != tk::Border::Dialog) continue;
    const tk::Form& form = window->form();
    if (form.app().activeForm() == &form) return window;
    const auto& forms = form.app().forms();
    const auto index =
        std::find_if(forms.begin(), forms.end(), [&](const auto& f) { return f.get() == &form; }) - forms.begin();
    if (index > ownerIndex) owner = window, ownerIndex = index;
  }
  return owner;
}

namespace {

// Window managers cut a title that does not fit the box ("Vel...an" over a
// short message). The box keeps room for its title, its icon and the title
// bar's buttons; QMessageBox takes no minimum width, but a spacer in its layout.
void FitTitle(QMessageBox& box) {
  const int room = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle());
  auto* layout = qobject_cast<QGridLayout*>(box.layout());
  if (!layout) return;
  layout->addItem(new QSpacerItem(room * 3 / 2 + 160, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), layout->rowCount(),
                  0, 1, layout->columnCount());
}

void showBox(QMessageBox::Icon icon, const std::string& title, const std::string& text) {
  QMessageBox box(icon, toQt(title), withLineFeeds(text), QMessageBox::Ok, BoxOwner());
  box.setTextFormat(Qt::PlainText);  // names typed by the player are not markup
  FitTitle(box);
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
  QMessageBox box(QMessageBox::Question, toQt(title), withLineFeeds(text), QMessageBox::NoButton, BoxOwner());
  box.setTextFormat(Qt::PlainText);
  FitTitle(box);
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
