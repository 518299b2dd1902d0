// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Making or editing one item: its name, kind, attack or defence, the six
// bonuses and its picture. What it shows and allows is its editor's
// (src/workshop/item_editor.h).
#include <QDialog>
#include <QTimer>
#include <map>
#include <string>

#include "workshop/item_editor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace workshop::ui {

class Boxes;

class ItemDialog : public QDialog {
  Q_OBJECT
 public:
  ItemDialog(ItemEditor editor, Boxes& boxes, QWidget* parent = nullptr);

  const ItemEditor& editor() const { return editor_; }
  QLineEdit& name() { return *name_; }
  QComboBox& kind() { return *kind_; }
  // The box of a value, by the sheet field it adds to (Field::MinAt, Field::Health, ...).
  QLineEdit& value(tk::Name field) { return *values_.at(field.str()); }
  QPushButton& choosePicture() { return *choose_; }
  QPushButton& save() { return *save_; }
  const QLabel& problem() const { return *problem_; }
  const QLabel& warning() const { return *warning_; }
  const QLabel& gameHint() const { return *hint_; }
  void previewNow();

 private:
  void kindChanged();
  void check();
  void pickPicture();
  void doSave();

  ItemEditor editor_;
  Boxes& boxes_;
  QLineEdit* name_;
  QComboBox* kind_;
  std::map<std::string, QLineEdit*> values_;
  std::map<std::string, QLabel*> labels_;
  QLabel* picture_;
  QPushButton* choose_;
  QLabel* problem_;
  QLabel* warning_;
  QLabel* hint_;
  QPushButton* save_;
  QTimer previewTimer_;
};

}  // namespace workshop::ui
