// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The workshop's main window: the characters of the data folder on the left,
// the chosen one's file, equipment and battles on the right, each showing the
// files as they now are (the session, src/workshop/session.h).
#include <QMainWindow>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>

#include "workshop/session.h"

class QListWidget;
class QPushButton;
class QTabWidget;

namespace workshop::ui {

class BattlesPage;
class Boxes;
class CharacterPage;
class CheckWindow;
class ItemsPage;

class WorkshopWindow : public QMainWindow {
  Q_OBJECT
 public:
  WorkshopWindow(const std::filesystem::path& data, Boxes& boxes);
  ~WorkshopWindow() override;

  // Selects a character in the list and opens it; false when there is none.
  bool selectCharacter(const QString& name);
  // What a row of the check opens: the character, and its item when given.
  void openFromCheck(const QString& character, const QString& slot, const QString& item);
  void refreshList();
  // Shows the chosen character again when a game took it, let it go or saved
  // it since it was shown; edits not saved are kept (see Session::recheck).
  void recheck();

  Session& session() { return session_; }
  QListWidget& characters() { return *list_; }
  QTabWidget& tabs() { return *tabs_; }
  CharacterPage& characterPage() { return *character_; }
  ItemsPage& itemsPage() { return *items_; }
  BattlesPage& battlesPage() { return *battles_; }
  QPushButton& newCharacter() { return *new_; }
  QPushButton& rename() { return *rename_; }
  QPushButton& remove() { return *remove_; }
  QPushButton& deleted() { return *deleted_; }
  QPushButton& check() { return *check_; }
  CheckWindow* checkWindow() { return checkWindow_.get(); }
  QString current() const;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void opened();
  void showPages();
  // Whether edits not saved may be dropped: none, or the maker says so.
  bool mayDropEdits();
  void makeCharacter();
  void renameCharacter();
  void deleteCharacter();
  void showDeleted();
  void showCheck();
  void fitList();

  std::filesystem::path data_;
  Boxes& boxes_;
  Session session_;
  QListWidget* list_;
  QTabWidget* tabs_;
  CharacterPage* character_;
  ItemsPage* items_;
  BattlesPage* battles_;
  QPushButton* new_;
  QPushButton* rename_;
  QPushButton* remove_;
  QPushButton* deleted_;
  QPushButton* check_;
  std::unique_ptr<CheckWindow> checkWindow_;
  QTimer recheckTimer_;
};

}  // namespace workshop::ui
