// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The problems velloran-forge check finds, as a table with file and line, and
// apart from them, in grey, its notes.
// Opening a row opens that character or item in the workshop. A window of its
// own, beside the main window rather than kept above it.
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "workshop/check_rows.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace workshop::ui {

class CheckWindow : public QWidget {
  Q_OBJECT
 public:
  // The table's columns.
  enum Column { KindColumn, FileColumn, LineColumn, WhatColumn, ColumnCount };

  explicit CheckWindow(const std::filesystem::path& data);
  void recheck();
  // Opens the row's character or item, as a double click does.
  void openRow(int row);

  QTableWidget& table() { return *table_; }
  const QLabel& summary() const { return *summary_; }
  const std::vector<CheckRow>& rows() const { return rows_; }

 signals:
  void openCharacter(const QString& character, const QString& slot, const QString& item);

 private:
  std::filesystem::path data_;
  std::vector<CheckRow> rows_;
  QLabel* summary_;
  QTableWidget* table_;
  QPushButton* open_;
};

}  // namespace workshop::ui
