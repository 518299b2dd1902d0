// SPDX-License-Identifier: GPL-3.0-or-later
#include "battles_page.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "desktop/text.h"
#include "look.h"
#include "workshop/shown.h"

namespace workshop::ui {

using velloran::desktop::toQt;

namespace {

// The widest the opponent's column grows; a longer name is cut with "…".
constexpr int OpponentWidth = 160;

QChartView* ChartView(const QString& title, QWidget* parent) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setTitleFont(headingFont(18));
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setBackgroundBrush(QColor(0xe8, 0xd8, 0xb0).lighter(108));
  auto* view = new QChartView(chart, parent);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(220);
  return view;
}

QLineSeries* Series(const QString& name, const QColor& colour, const std::vector<std::int64_t>& values) {
  auto* series = new QLineSeries;
  series->setName(name);
  series->setPen(QPen(colour, 2));
  series->setPointsVisible(true);
  for (std::size_t i = 0; i < values.size(); ++i)
    series->append(static_cast<qreal>(i + 1), static_cast<qreal>(values[i]));
  return series;
}

// A whole step of 1, 2 or 5 times a power of ten that cuts `span` into at
// most `most` parts, so that the axis labels are distinct whole numbers.
qreal WholeStep(qreal span, int most) {
  for (qreal power = 1;; power *= 10)
    for (qreal m : {1.0, 2.0, 5.0})
      if (span / (m * power) <= most) return m * power;
}

void Plot(QChartView& view, const std::vector<QLineSeries*>& series, std::size_t battles) {
  QChart* chart = view.chart();
  chart->removeAllSeries();
  // Removing an axis hands it back; the series are deleted with removeAllSeries.
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  const qreal count = static_cast<qreal>(std::max<std::size_t>(battles, 1));
  auto* x = new QValueAxis;
  x->setTitleText(QStringLiteral("Бой"));
  x->setLabelFormat("%d");
  // Half a battle either side, so that the first and last points stand clear of the frame.
  x->setRange(0.5, count + 0.5);
  x->setTickType(QValueAxis::TicksDynamic);
  x->setTickAnchor(1);
  x->setTickInterval(WholeStep(count, 10));
  x->setMinorTickCount(0);
  auto* y = new QValueAxis;
  y->setLabelFormat("%d");
  qreal top = 1;
  for (QLineSeries* s : series)
    for (const QPointF& p : s->points()) top = std::max(top, p.y());
  // A little room above the highest point, so that it never lies on the frame.
  const qreal step = WholeStep(top * 1.05, 5);
  y->setRange(0, std::ceil(top * 1.05 / step) * step);
  y->setTickType(QValueAxis::TicksDynamic);
  y->setTickAnchor(0);
  y->setTickInterval(step);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (QLineSeries* s : series) {
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
  }
}

}  // namespace

BattlesPage::BattlesPage(QWidget* parent)
    : QWidget(parent),
      summary_(new QLabel(this)),
      table_(new QTableWidget(this)),
      lines_(new QPlainTextEdit(this)),
      rewards_(ChartView(QStringLiteral("Опыт и золото"), this)),
      damage_(ChartView(QStringLiteral("Урон: нанесённый и полученный"), this)) {
  summary_->setWordWrap(true);
  table_->setColumnCount(8);
  table_->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Дата"), QStringLiteral("Противник"),
                                     QStringLiteral("Итог"), QStringLiteral("Нанесено"), QStringLiteral("Получено"),
                                     QStringLiteral("Опыт"), QStringLiteral("Золото")});
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The last column takes what is left; stretched after sizing to its contents
  // it would keep its empty table's width and push the others out of view.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(7, QHeaderView::Stretch);
  lines_->setReadOnly(true);

  auto* top = new QSplitter(Qt::Horizontal, this);
  top->addWidget(table_);
  top->addWidget(lines_);
  top->setStretchFactor(0, 3);
  top->setStretchFactor(1, 2);
  top->setSizes({560, 300});
  auto* charts = new QHBoxLayout;
  charts->addWidget(rewards_, 1);
  charts->addWidget(damage_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(top, 1);
  layout->addLayout(charts, 1);
  connect(table_, &QTableWidget::currentCellChanged, this, &BattlesPage::showLines);
  show({}, {}, {});
}

void BattlesPage::show(const std::string& hero, const std::vector<Battle>& battles, const std::string& problem) {
  battles_ = battles;
  table_->setRowCount(static_cast<int>(battles_.size()));
  for (std::size_t i = 0; i < battles_.size(); ++i) {
    const Battle& b = battles_[i];
    const QStringList cells = {QString::number(i + 1),
                               toQt(WhenText(b.when)),
                               b.opponent.empty() ? QStringLiteral("?") : toQt(b.opponent),
                               toQt(std::string(OutcomeTitle(b.outcome))),
                               QString::number(b.dealt),
                               QString::number(b.taken),
                               QString::number(b.experience),
                               QString::number(b.gold)};
    for (int c = 0; c < cells.size(); ++c) {
      auto* cell = new QTableWidgetItem(cells[c]);
      if (c >= 4 || c == 0) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(static_cast<int>(i), c, cell);
    }
  }
  // The table keeps room for every column; the lines beside it give way. A
  // long opponent's name is cut rather than widen the window.
  QHeaderView& header = *table_->horizontalHeader();
  header.setSectionResizeMode(2, QHeaderView::ResizeToContents);
  header.resizeSections(QHeaderView::ResizeToContents);
  if (header.sectionSize(2) > OpponentWidth) {
    header.setSectionResizeMode(2, QHeaderView::Interactive);
    header.resizeSection(2, OpponentWidth);
  }
  int need = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < table_->columnCount(); ++c) need += header.sectionSize(c);
  table_->setMinimumWidth(need);
  summary_->setText(toQt(BattlesSummary(hero, battles_, problem)));
  fillCharts();
  // Empty charts would only show axes; the summary says why there is nothing.
  rewards_->setVisible(!battles_.empty());
  damage_->setVisible(!battles_.empty());
  if (!battles_.empty()) table_->setCurrentCell(static_cast<int>(battles_.size()) - 1, 0);
  showLines();
}

void BattlesPage::showLines() {
  const int row = table_->currentRow();
  if (row < 0 || row >= static_cast<int>(battles_.size())) {
    lines_->clear();
    return;
  }
  // The chronicle is read a battle at a time, never kept whole.
  QStringList text;
  try {
    for (const std::string& line : BattleLines(battles_[static_cast<std::size_t>(row)])) text << toQt(line);
  } catch (const std::exception& e) {
    text << QStringLiteral("Летопись не читается: ") + toQt(e.what());
  }
  lines_->setPlainText(text.join('\n'));
}

void BattlesPage::fillCharts() {
  std::vector<std::int64_t> experience, gold, dealt, taken;
  for (const Battle& b : battles_) {
    experience.push_back(b.experience);
    gold.push_back(b.gold);
    dealt.push_back(b.dealt);
    taken.push_back(b.taken);
  }
  Plot(*rewards_,
       {Series(QStringLiteral("Опыт"), QColor(0x2f, 0x5f, 0xb3), experience),
        Series(QStringLiteral("Золото"), QColor(0xc9, 0xa2, 0x3a), gold)},
       battles_.size());
  Plot(*damage_,
       {Series(QStringLiteral("Нанесено"), QColor(0x4e, 0x7d, 0x3a), dealt),
        Series(QStringLiteral("Получено"), QColor(0xa8, 0x32, 0x2a), taken)},
       battles_.size());
}

}  // namespace workshop::ui
