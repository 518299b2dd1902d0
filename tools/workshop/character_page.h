#pragma once
// One character's file: every value within what its line holds, beside them
// what the battle would start with, the portrait, and saving.
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "workshop/record.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace workshop::ui {

class BattleStartView;
class Boxes;

class CharacterPage : public QWidget {
  Q_OBJECT
 public:
  CharacterPage(const std::filesystem::path& data, Boxes& boxes, QWidget* parent = nullptr);
  // Shows a character's files as they stand; an empty name shows nothing.
  void open(const std::string& name);
  const std::string& name() const { return name_; }
  bool readOnly() const { return readOnly_; }
  bool dirty() const;

  QLineEdit& field(int line) { return *edits_.at(line); }
  QPushButton& save() { return *save_; }
  QPushButton& changePortrait() { return *portraitButton_; }
  BattleStartView& start() { return *start_; }
  const QLabel& note() const { return *note_; }
  const QLabel& problem() const { return *problem_; }
  // The preview waits a moment after typing; tests ask for it at once.
  void previewNow();

 signals:
  void saved(const QString& name);

 private:
  void edited();
  RecordValues current() const;
  void doSave();
  void pickPortrait();

  std::filesystem::path data_;
  Boxes& boxes_;
  std::string name_;
  bool readOnly_ = false;
  std::optional<RecordValues> loaded_;
  std::string newPortrait_;  // JPEG bytes of a portrait chosen but not saved
  QLabel* portrait_;
  QLabel* title_;
  QLabel* note_;
  QPushButton* portraitButton_;
  std::map<int, QLineEdit*> edits_;
  QLabel* problem_;
  QPushButton* save_;
  QPushButton* revert_;
  BattleStartView* start_;
  QTimer previewTimer_;
};

}  // namespace workshop::ui
