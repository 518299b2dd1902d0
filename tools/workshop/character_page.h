// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One character's file: every value within what its line holds, beside them
// what the battle would start with, the portrait, and saving. What it shows
// and allows is the session's editor's (src/workshop/character_editor.h).
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <map>
#include <string>

#include "workshop/session.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace workshop::ui {

class BattleStartView;
class Boxes;
class ElidedLabel;

class CharacterPage : public QWidget {
  Q_OBJECT
 public:
  CharacterPage(Session& session, Boxes& boxes, QWidget* parent = nullptr);
  // Shows the session's character as its editor has it.
  void show();
  const std::string& name() const { return session_.name(); }
  bool readOnly() const { return session_.readOnly(); }
  bool dirty() const { return session_.editor().dirty(); }

  QLineEdit& field(int line) { return *edits_.at(line); }
  QPushButton& save() { return *save_; }
  QPushButton& changePortrait() { return *portraitButton_; }
  BattleStartView& start() { return *start_; }
  const ElidedLabel& title() const { return *title_; }
  const QLabel& note() const { return *note_; }
  // What the battle window shows of a long name; empty for a name that fits.
  const ElidedLabel& nameNote() const { return *nameNote_; }
  const QLabel& portrait() const { return *portrait_; }
  const QLabel& problem() const { return *problem_; }
  const QLabel& savedNote() const { return *saved_; }
  // The preview waits a moment after typing; tests ask for it at once.
  void previewNow();

 signals:
  void saved(const QString& name);

 private:
  void edited(int line, const QString& text);
  void showState();
  void showPortrait();
  void doSave();
  void pickPortrait();

  Session& session_;
  Boxes& boxes_;
  QLabel* portrait_;
  ElidedLabel* title_;
  QLabel* note_;
  ElidedLabel* nameNote_;
  QPushButton* portraitButton_;
  std::map<int, QLineEdit*> edits_;
  QLabel* problem_;
  QPushButton* save_;
  QPushButton* revert_;
  QLabel* saved_;
  BattleStartView* start_;
  QTimer previewTimer_;
  bool showing_ = false;  // the boxes are being filled, not typed into
};

}  // namespace workshop::ui
