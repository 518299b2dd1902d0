#include "boxes.h"

#include <QFileDialog>
#include <QImageReader>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace workshop::ui {

void QtBoxes::error(QWidget* parent, const QString& text) { QMessageBox::critical(parent, WorkshopTitle, text); }

bool QtBoxes::confirm(QWidget* parent, const QString& question) {
  return QMessageBox::question(parent, WorkshopTitle, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

std::optional<QString> QtBoxes::askText(QWidget* parent, const QString& question, const QString& value) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent, WorkshopTitle, question, QLineEdit::Normal, value, &ok);
  if (!ok) return std::nullopt;
  return text;
}

std::optional<QString> QtBoxes::choosePicture(QWidget* parent) {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) patterns << "*." + QString::fromLatin1(format);
  const QString file =
      QFileDialog::getOpenFileName(parent, QStringLiteral("Картинка"), QString(),
                                   QStringLiteral("Картинки (%1);;Все файлы (*)").arg(patterns.join(' ')));
  if (file.isEmpty()) return std::nullopt;
  return file;
}

}  // namespace workshop::ui
