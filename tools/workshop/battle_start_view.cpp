#include "battle_start_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "desktop/text.h"
#include "look.h"

namespace workshop::ui {

using velloran::desktop::toQt;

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
  auto f = [&](const char* name) { return toQt(s.field(name)); };
  rows_ = {{QStringLiteral("Е.Ж."), f("Health") + " / " + f("MaxHealth")},
           {QStringLiteral("Е.М."), f("Mana") + " / " + f("MaxMana")},
           {QStringLiteral("Сила"), f("Streight")},
           {QStringLiteral("Ловкость"), f("Dexterity")},
           {QStringLiteral("Интеллект"), f("Intellegence")},
           {QStringLiteral("Мудрость"), f("Wisdom")},
           {QStringLiteral("Защита"), f("Defence")},
           {QStringLiteral("Атака"), f("MinAt") + "-" + f("MaxAt")},
           {QStringLiteral("Сопротивление"), f("Resist")},
           {QStringLiteral("ЕХ"), toQt(s.actionPoints)}};
  if (!s.error.empty()) {
    error_->setText(QStringLiteral("Игра не начнёт бой с этим героем: ") + toQt(s.error));
    error_->setVisible(true);
    values_->clear();
    totals_->clear();
    actions_->clear();
    rows_.clear();
    return;
  }
  error_->clear();
  error_->setVisible(false);
  QString table = QStringLiteral("<table cellspacing=2>");
  for (const auto& [row, value] : rows_)
    table += QStringLiteral("<tr><td>%1</td><td align=right><b>%2</b></td></tr>").arg(row.toHtmlEscaped(), value);
  values_->setText(table + "</table>");
  const velloran::EquipmentBonus& t = s.totals;
  totals_->setText(QStringLiteral("Снаряжение даёт: Е.Ж. %1, Е.М. %2, сила %3, ловкость %4, интеллект %5, мудрость %6, "
                                  "атака %7-%8, защита %9.")
                       .arg(t.Health)
                       .arg(t.Mana)
                       .arg(t.Streight)
                       .arg(t.Dexterity)
                       .arg(t.Intellegence)
                       .arg(t.Wisdom)
                       .arg(t.MinAt)
                       .arg(t.MaxAt)
                       .arg(t.Defence) +
                   (s.hasBow ? QStringLiteral(" В руках лук: стрельба доступна.")
                    : s.twoHanded ? QStringLiteral(" Оружие двуручное: левая рука не используется.")
                                  : QString()));
  QStringList actions;
  for (const std::string& hint : s.actions) actions << toQt(hint).section('(', 0, 0);
  actions_->setText(QStringLiteral("Действия: ") + actions.join(", ") + ".");
}

QString BattleStartView::value(const QString& row) const {
  for (const auto& [name, value] : rows_)
    if (name == row) return value;
  return {};
}

}  // namespace workshop::ui
