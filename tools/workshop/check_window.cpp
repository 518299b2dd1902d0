// SPDX-License-Identifier: GPL-3.0-or-later
#include "check_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "boxes.h"
#include "desktop/text.h"
#include "look.h"
#include "workshop/shown.h"

namespace workshop::ui {

using velloran::desktop::toQt;

// Lists what CheckRows finds in one data folder and lets a row be opened. The rows are kept in
// rows_ beside the table, in the same order, so a table row number is also an index into rows_;
// recheck() refills both together. The constructor calls it last, when the widgets and connections
// exist. The button and a double click both end in openRow(), which only emits openCharacter and
// leaves the opening to whoever is connected. The window is made without a parent, so its creator
// must keep and delete it.
CheckWindow::CheckWindow(const std::filesystem::path& dataFolder)
    : QWidget(nullptr, Qt::Window),
      data_(dataFolder),
      summary_(new QLabel(this)),
      table_(new QTableWidget(this)),
      open_(new QPushButton(QStringLiteral("Открыть"), this)) {
  setWindowTitle(QStringLiteral("Проверка — ") + WorkshopTitle);
  auto* title = new QLabel(QStringLiteral("Проверка папки"), this);
  title->setFont(headingFont());
  summary_->setWordWrap(true);
  table_->setColumnCount(ColumnCount);
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("Вид"), QStringLiteral("Файл"), QStringLiteral("Строка"), QStringLiteral("Что не так")});
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // These three columns take the width of their contents, so the stretched last one, the
  // description, gets all that is left.
  for (int column : {KindColumn, FileColumn, LineColumn})
    table_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  auto* again = new QPushButton(QStringLiteral("Проверить снова"), this);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(open_);
  buttons->addWidget(again);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(summary_);
  layout->addWidget(table_, 1);
  layout->addLayout(buttons);
  resize(760, 420);
  connect(again, &QPushButton::clicked, this, &CheckWindow::recheck);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(open_, &QPushButton::clicked, this, [this] { openRow(table_->currentRow()); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openRow(row); });
  // Only the new row is taken from the signal. It is -1 when no cell is current, hence the range
  // test before rows_ is indexed; a row without a character leaves the button disabled.
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
    open_->setEnabled(row >= 0 && row < static_cast<int>(rows_.size()) &&
                      !rows_[static_cast<std::size_t>(row)].character.empty());
  });
  recheck();
}

void CheckWindow::recheck() {
  // Replaced before the table is resized: setRowCount can change the current cell, and the handler
  // that enables the button then looks into rows_.
  rows_ = CheckRows(data_);
  table_->setRowCount(static_cast<int>(rows_.size()));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const CheckRow& r = rows_[i];
    const int row = static_cast<int>(i);
    table_->setItem(row, KindColumn, new QTableWidgetItem(toQt(CheckRowKind(r))));
    table_->setItem(row, FileColumn, new QTableWidgetItem(toQt(r.file)));
    // A line of 0 or less means no line to name, so 12 shows as "12" and 0 leaves the cell blank.
    auto* line = new QTableWidgetItem(r.line > 0 ? QString::number(r.line) : QString());
    line->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setItem(row, LineColumn, line);
    table_->setItem(row, WhatColumn, new QTableWidgetItem(toQt(r.what)));
    // A problem's kind stands out in the refusals' red; a note is grey throughout.
    if (r.note)
      for (int column = 0; column < table_->columnCount(); ++column)
        table_->item(row, column)->setForeground(noteColour());
    else
      table_->item(row, KindColumn)->setForeground(refusalColour());
  }
  summary_->setText(toQt(CheckSummary(rows_)));
  open_->setEnabled(false);
}

void CheckWindow::openRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const CheckRow& r = rows_[static_cast<std::size_t>(row)];
  // A double click gets here even while the button is disabled, so rows without a character are
  // turned away here too.
  if (r.character.empty()) return;
  emit openCharacter(toQt(r.character), toQt(r.slot), toQt(r.item));
}

}  // namespace workshop::ui
