// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A new character: from a template or any character, with a new name, its
// equipment copied or not, and a portrait from any picture.
#include <QDialog>
#include <QImage>
#include <filesystem>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace workshop::ui {

class Boxes;

class NewCharacterDialog : public QDialog {
  Q_OBJECT
 public:
  NewCharacterDialog(const std::filesystem::path& data, Boxes& boxes, const QString& source, QWidget* parent = nullptr);

  QComboBox& source() { return *source_; }
  QLineEdit& name() { return *name_; }
  QCheckBox& copyEquipment() { return *copy_; }
  QPushButton& choosePortrait() { return *choose_; }
  QPushButton& create() { return *create_; }
  const QLabel& problem() const { return *problem_; }
  // What the name's length allows: how much of it the battle window shows,
  // how much more a file name takes.
  const QLabel& nameNote() const { return *nameNote_; }
  const QLabel& portrait() const { return *portrait_; }
  // The name of the character made, once accepted.
  QString made() const { return made_; }

 private:
  void check();
  void showSourcePortrait();
  void pickPortrait();
  void make();

  std::filesystem::path data_;
  Boxes& boxes_;
  QComboBox* source_;
  QLineEdit* name_;
  QCheckBox* copy_;
  QLabel* portrait_;
  QPushButton* choose_;
  QLabel* problem_;
  QLabel* nameNote_;
  QPushButton* create_;
  QImage chosen_;  // empty: the source's own portrait
  QString made_;
};

}  // namespace workshop::ui
