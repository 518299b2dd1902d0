#pragma once
// The workshop's main window: the characters of the data folder on the left,
// the chosen one's file, equipment and battles on the right.
#include <QMainWindow>
#include <QTimer>
#include <filesystem>
#include <string>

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

  // Selects a character in the list and opens it; false when there is none.
  bool selectCharacter(const QString& name);
  // What a row of the check opens: the character, and its item when given.
  void openFromCheck(const QString& character, const QString& slot, const QString& item);
  void refreshList();
  // Shows the chosen character again when a game took it, let it go or saved
  // it since it was shown; edits in progress are left alone.
  void recheck();

  QListWidget& characters() { return *list_; }
  QTabWidget& tabs() { return *tabs_; }
  CharacterPage& characterPage() { return *character_; }
  ItemsPage& itemsPage() { return *items_; }
  BattlesPage& battlesPage() { return *battles_; }
  QPushButton& newCharacter() { return *new_; }
  QPushButton& rename() { return *rename_; }
  QPushButton& remove() { return *remove_; }
  QPushButton& check() { return *check_; }
  CheckWindow* checkWindow() { return checkWindow_; }
  QString current() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void opened();
  void showCharacter();
  void makeCharacter();
  void renameCharacter();
  void deleteCharacter();
  void showCheck();

  std::filesystem::path data_;
  Boxes& boxes_;
  QListWidget* list_;
  QTabWidget* tabs_;
  CharacterPage* character_;
  ItemsPage* items_;
  BattlesPage* battles_;
  QPushButton* new_;
  QPushButton* rename_;
  QPushButton* remove_;
  QPushButton* check_;
  CheckWindow* checkWindow_ = nullptr;
  QString shown_;           // the character the pages show
  std::string shownStamp_;  // its folder as it was shown
  QTimer recheckTimer_;
};

}  // namespace workshop::ui
