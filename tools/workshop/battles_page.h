// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A hero's battles from its chronicle: a table with each battle's opponent,
// outcome, damage, experience and gold, its lines, and charts across them.
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "workshop/battles.h"

class QChartView;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace workshop::ui {

class BattlesPage : public QWidget {
  Q_OBJECT
 public:
  explicit BattlesPage(QWidget* parent = nullptr);
  // A hero's battles as the session read them; no hero shows none.
  void show(const std::string& hero, const std::vector<Battle>& battles, const std::string& problem);

  QTableWidget& table() { return *table_; }
  const QPlainTextEdit& lines() const { return *lines_; }
  const QLabel& summary() const { return *summary_; }
  QChartView& rewardsChart() { return *rewards_; }
  QChartView& damageChart() { return *damage_; }

 private:
  void showLines();
  void fillCharts();

  std::vector<Battle> battles_;
  QLabel* summary_;
  QTableWidget* table_;
  QPlainTextEdit* lines_;
  QChartView* rewards_;
  QChartView* damage_;
};

}  // namespace workshop::ui
