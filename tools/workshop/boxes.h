// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The questions the workshop asks and the errors it shows, behind one small
// interface, so that the real-window tests can answer them.
#include <QString>
#include <optional>

class QWidget;

namespace workshop::ui {

class Boxes {
 public:
  virtual ~Boxes() = default;
  virtual void error(QWidget* parent, const QString& text) = 0;
  virtual bool confirm(QWidget* parent, const QString& question) = 0;
  // A line of text, or nothing when the player cancels.
  virtual std::optional<QString> askText(QWidget* parent, const QString& question, const QString& value) = 0;
  // A picture file to read, or nothing.
  virtual std::optional<QString> choosePicture(QWidget* parent) = 0;
};

// Qt's own message boxes and file dialog.
class QtBoxes : public Boxes {
 public:
  void error(QWidget* parent, const QString& text) override;
  bool confirm(QWidget* parent, const QString& question) override;
  std::optional<QString> askText(QWidget* parent, const QString& question, const QString& value) override;
  std::optional<QString> choosePicture(QWidget* parent) override;
};

inline const QString WorkshopTitle = QStringLiteral("Мастерская Velloran");

}  // namespace workshop::ui
