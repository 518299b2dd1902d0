// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Удалённые": the characters kept in the data folder's .deleted, and one of
// them brought back, as the deletion promised.
#include <QDialog>
#include <filesystem>
#include <vector>

#include "workshop/characters.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace workshop::ui {

class Boxes;

class DeletedDialog : public QDialog {
  Q_OBJECT
 public:
  DeletedDialog(const std::filesystem::path& data, Boxes& boxes, QWidget* parent = nullptr);

  QListWidget& list() { return *list_; }
  QPushButton& restore() { return *restore_; }
  const QLabel& note() const { return *note_; }
  // The name of the character brought back, once accepted.
  const std::string& restored() const { return restored_; }

 private:
  void selectionChanged();
  void doRestore();

  std::filesystem::path data_;
  Boxes& boxes_;
  std::vector<DeletedCharacter> deleted_;
  QListWidget* list_;
  QLabel* note_;
  QPushButton* restore_;
  std::string restored_;
};

}  // namespace workshop::ui
