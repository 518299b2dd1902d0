// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the battle would start with, as the game's own start makes it.
#include <QGroupBox>

#include "workshop/battle_start.h"

class QLabel;

namespace workshop::ui {

class BattleStartView : public QGroupBox {
  Q_OBJECT
 public:
  explicit BattleStartView(QWidget* parent = nullptr);
  void show(const BattleStart& start);
  // A line in place of the values, when there is nothing to start with.
  void showNote(const QString& note);
  // The value shown for a row: "Защита", "Атака", "ЕХ", ...
  QString value(const QString& row) const;
  const QLabel& error() const { return *error_; }

 private:
  QLabel* error_;
  QLabel* values_;
  QLabel* totals_;
  QLabel* actions_;
  std::vector<std::pair<QString, QString>> rows_;
};

}  // namespace workshop::ui
