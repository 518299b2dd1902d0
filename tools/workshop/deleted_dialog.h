// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Удалённые": the characters and the items kept in the data folder's
// .deleted, and one of them brought back, as the deletion promised: a
// character to the list, an item into its hero's slot.
#include <QDialog>
#include <filesystem>
#include <vector>

#include "workshop/characters.h"
#include "workshop/items.h"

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
  // The name of the character brought back, or of the hero an item came back
  // to, once accepted.
  const std::string& restored() const { return restored_; }
  // The item brought back and its slot folder; empty for a character.
  const std::string& restoredItem() const { return restoredItem_; }
  const std::string& restoredSlot() const { return restoredSlot_; }

 private:
  void selectionChanged();
  void doRestore();

  std::filesystem::path data_;
  Boxes& boxes_;
  std::vector<DeletedCharacter> deleted_;
  std::vector<DeletedItem> items_;
  QListWidget* list_;
  QLabel* note_;
  QPushButton* restore_;
  std::string restored_, restoredItem_, restoredSlot_;
};

}  // namespace workshop::ui
