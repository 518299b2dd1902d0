// SPDX-License-Identifier: GPL-3.0-or-later
#include "boxes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStringList>

namespace workshop::ui {

void QtBoxes::error(QWidget* parent, const QString& text) { QMessageBox::critical(parent, WorkshopTitle, text); }

bool QtBoxes::confirm(QWidget* parent, const QString& question) {
  return QMessageBox::question(parent, WorkshopTitle, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

std::optional<QString> QtBoxes::askText(QWidget* parent, const QString& question, const QString& value) {
  QInputDialog dialog(parent);
  dialog.setWindowTitle(WorkshopTitle);
  dialog.setLabelText(question);
  dialog.setTextValue(value);
  // Wide enough for the window's title and a long name; the box's own layout
  // sizes it to its contents, so the edit is what must be wide.
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMinimumWidth(320);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

std::optional<QString> QtBoxes::choosePicture(QWidget* parent) {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) patterns << "*." + QString::fromLatin1(format);
  // The player's pictures, then where the last one came from; never the
  // folder the program happened to be started in.
  static QString folder = [] {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir(pictures).exists() ? pictures : QDir::homePath();
  }();
  const QString file =
      QFileDialog::getOpenFileName(parent, QStringLiteral("Картинка"), folder,
                                   QStringLiteral("Картинки (%1);;Все файлы (*)").arg(patterns.join(' ')));
  if (file.isEmpty()) return std::nullopt;
  folder = QFileInfo(file).absolutePath();
  return file;
}

}  // namespace workshop::ui
