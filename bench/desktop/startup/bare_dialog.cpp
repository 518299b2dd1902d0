// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of the start-up benchmark: a bare Qt 6 program that shows a
// window with the start dialog's controls, at its place and sizes.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  window.setGeometry(389, 222, 121, 121);
  window.setFixedSize(121, 121);
  auto* hero = new QLineEdit(&window);
  hero->setGeometry(0, 0, 121, 21);
  auto* accept = new QPushButton(QStringLiteral("Принять"), &window);
  accept->setGeometry(25, 80, 75, 25);
  auto* monster = new QLineEdit(&window);
  monster->setGeometry(0, 35, 121, 21);
  auto* manual = new QCheckBox(QStringLiteral("Ручное управление"), &window);
  manual->setGeometry(0, 60, 121, 17);
  manual->hide();
  window.show();
  window.raise();
  window.activateWindow();
  hero->setFocus();
  return QApplication::exec();
}
