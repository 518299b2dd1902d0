// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle_start_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "desktop/text.h"
#include "look.h"
#include "workshop/shown.h"

namespace workshop::ui {

using velloran::desktop::toQt;

// Shows a battle's opening figures as a rich-text table, or a single line in their place. Both
// show and showNote first drop the old rows, so value finds only what the table currently
// displays. A start that is refused goes from show to showNote, which leaves the error label
// visible and the other three empty.
BattleStartView::BattleStartView(QWidget* parent)
    : QGroupBox(QStringLiteral("В начале боя"), parent),
      error_(new QLabel(this)),
      values_(new QLabel(this)),
      totals_(new QLabel(this)),
      actions_(new QLabel(this)) {
  error_->setWordWrap(true);
  error_->setStyleSheet(refusalStyle());
  totals_->setWordWrap(true);
  actions_->setWordWrap(true);
  values_->setTextFormat(Qt::RichText);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(error_);
  layout->addWidget(values_);
  layout->addWidget(totals_);
  layout->addWidget(actions_);
  layout->addStretch();
}

void BattleStartView::showNote(const QString& note) {
  rows_.clear();
  error_->setText(note);
  error_->setVisible(true);
  values_->clear();
  totals_->clear();
  actions_->clear();
}

void BattleStartView::show(const BattleStart& s) {
  rows_.clear();
  const std::string refusal = StartRefusal(s);
  if (!refusal.empty()) {
    showNote(toQt(refusal));
    return;
  }
  error_->clear();
  error_->setVisible(false);
  QString table = QStringLiteral("<table cellspacing=2>");
  // Each pair is kept as plain text for value() but enters the table HTML-escaped, since values_
  // renders rich text and a "<" in a label would be taken for markup.
  for (const ShownValue& v : StartValues(s)) {
    rows_.push_back({toQt(v.label), toQt(v.value)});
    table += QStringLiteral("<tr><td>%1</td><td align=right><b>%2</b></td></tr>")
                 .arg(toQt(v.label).toHtmlEscaped(), toQt(v.value).toHtmlEscaped());
  }
  values_->setText(table + "</table>");
  totals_->setText(toQt(StartTotals(s)));
  actions_->setText(toQt(StartActions(s)));
}

// The first row with this label wins; an unknown label, or a view showing a note, gives a null
// QString.
QString BattleStartView::value(const QString& row) const {
  for (const auto& [name, value] : rows_)
    if (name == row) return value;
  return {};
}

}  // namespace workshop::ui
