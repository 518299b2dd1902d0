// SPDX-License-Identifier: GPL-3.0-or-later
// The battles view over a known chronicle, and the check's table opening
// the character or item of a row.
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "battles_page.h"
#include "character_page.h"
#include "check_window.h"
#include "files/chronicle.h"
#include "items_page.h"
#include "toolkit/cp1251.h"
#include "window_fixture.h"
#include "workshop/characters.h"
#include "workshop_window.h"

namespace workshop::ui::testing {
namespace {

// Each event is encoded on its own and the pieces are joined as UTF-8; only the finished text goes
// to Windows-1251, the encoding the .chr files written by these tests are in.
std::string Chronicle(const std::vector<std::string>& events) {
  std::string text;
  for (const std::string& e : events) text += velloran::EncodeChronicleLine(e);
  return tk::utf8ToCp1251(text);
}

using BattlesAndCheck = WindowTest;

// The chronicle holds one won and one lost battle. The files are written before the window is
// made, so its first listing already has the hero and no refresh is needed.
TEST_F(BattlesAndCheck, TheBattlesViewShowsEachBattleItsLinesAndTheCharts) {
  MakeCharacter(data, {"Ян", "Воин", false, ""});
  velloran::testing::WriteFile(
      hero("Ян") / "Ян.chr",
      Chronicle({velloran::BattleMarkText({2024, 3, 7, 18, 5, 9}), "Ян ударил Крысаа = 7", "Крыса ударил Яна = 2",
                 "Ян ударил Крысаа = 9Крыса убит!Ян получил 120 опыта", "Ян получил 57 золота",
                 velloran::BattleMarkText({2024, 3, 8, 9, 0, 0}), "Ян подходит к Орку", "Орк ударил Яна = 15",
                 "Орк ударил Яна = 20Ян убит!Орк получил 90 опыта", "Орк получил 40 золота", "Орк получил 40 золота"}));
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Ян")));
  window.tabs().setCurrentWidget(&window.battlesPage());
  BattlesPage& page = window.battlesPage();
  QTableWidget& table = page.table();
  ASSERT_EQ(table.rowCount(), 2);
  // Damage dealt is the sum of the hero's blows, 7 + 9 = 16, and damage taken is the Rat's single
  // 2. The experience, 120, is read from the tail of the killing blow's line, not from a line of
  // its own.
  const QStringList first = {"1", "07.03.2024 18:05:09", "Крыса", "Победа", "16", "2", "120", "57"};
  // Taken is 15 + 20 = 35. The 90 experience and the 40 gold went to the Orc, so the hero's last
  // two columns stay at 0, though the gold line comes twice.
  const QStringList second = {"2", "08.03.2024 09:00:00", "Орк", "Поражение", "0", "35", "0", "0"};
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(table.item(0, c)->text(), first[c]) << c;
    EXPECT_EQ(table.item(1, c)->text(), second[c]) << c;
  }
  EXPECT_NE(page.summary().text().indexOf(QStringLiteral("побед 1, поражений 1")), -1)
      << page.summary().text().toStdString();
  table.setCurrentCell(0, 0);
  // Selecting a row fills the lines pane. The first battle has four events; its mark became the
  // date column and is not shown among them, so the pane starts with the first blow.
  EXPECT_EQ(page.lines().toPlainText().split('\n').size(), 4);
  EXPECT_TRUE(page.lines().toPlainText().startsWith(QStringLiteral("Ян ударил Крысаа = 7")));

  // Each chart has its two lines with a point per battle.
  for (QChartView* view : {&page.rewardsChart(), &page.damageChart()}) {
    const QList<QAbstractSeries*> series = view->chart()->series();
    ASSERT_EQ(series.size(), 2);
    // The cast is unchecked: it holds only while the charts are built from QLineSeries alone. A
    // chart with another kind of series needs this changed too.
    for (QAbstractSeries* s : series) EXPECT_EQ(static_cast<QLineSeries*>(s)->count(), 2);
  }
  // Series are taken by position: experience is the first one of the rewards chart, damage taken
  // the second one of the damage chart. Swapping the order in which the page adds them breaks
  // these checks.
  const auto* experience = static_cast<QLineSeries*>(page.rewardsChart().chart()->series()[0]);
  EXPECT_EQ(experience->at(0).y(), 120);
  const auto* taken = static_cast<QLineSeries*>(page.damageChart().chart()->series()[1]);
  EXPECT_EQ(taken->at(1).y(), 35);

  // A template keeps no chronicle, and says so.
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Маг")));
  // The two rows of Ян must be gone: the table is refilled for each character chosen, not added
  // to.
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_NE(page.summary().text().indexOf(QStringLiteral("Образцы")), -1);
}

// The charts' axes over few or many battles, small or large sums: every label a
// distinct whole number, every point inside the frame.
TEST_F(BattlesAndCheck, TheChartsAxesCountInWholeNumbersAndKeepEveryPointInside) {
  struct Case {
    std::vector<int> gold;  // one battle each, won with this gold and no damage
  };
  // One battle; sums that all stay below the 10 experience; thirteen battles; a sum in the
  // millions beside a small one; and a middling pair.
  const Case cases[] = {
      {{5}}, {{0, 1, 3}}, {{2, 40, 7, 11, 3, 9, 12, 6, 8, 1, 4, 30, 5}}, {{1234567, 89}}, {{600, 70}}};
  WorkshopWindow window(data, boxes);
  window.show();
  window.tabs().setCurrentWidget(&window.battlesPage());
  int n = 0;
  for (const Case& c : cases) {
    // A new name for each case, Ян1 to Ян5, keeps the characters from clashing in the shared
    // folder and tells in a failure message which case broke.
    const std::string name = "Ян" + std::to_string(++n);
    MakeCharacter(data, {name, "Воин", false, ""});
    std::vector<std::string> events;
    for (std::size_t i = 0; i < c.gold.size(); ++i) {
      // The battle's index serves as the minute of its mark, which keeps the marks distinct and in
      // order; a case must therefore stay under sixty battles.
      events.push_back(velloran::BattleMarkText({2024, 3, 7, 18, static_cast<int>(i), 0}));
      events.push_back(name + " ударил Крысаа = 1Крыса убит!" + name + " получил 10 опыта");
      events.push_back(name + " получил " + std::to_string(c.gold[i]) + " золота");
    }
    velloran::testing::WriteFile(hero(name) / (name + ".chr"), Chronicle(events));
    // The window was made before this hero existed, so the list has to be read again or the
    // selection below finds nobody.
    window.refreshList();
    ASSERT_TRUE(window.selectCharacter(QString::fromStdString(name)));
    BattlesPage& page = window.battlesPage();
    ASSERT_EQ(page.table().rowCount(), static_cast<int>(c.gold.size()));
    QChart& chart = *page.rewardsChart().chart();
    // value(0) gives null for an empty list, and the cast gives null for an axis of another type,
    // so the assertion below covers both.
    const auto* x = qobject_cast<QValueAxis*>(chart.axes(Qt::Horizontal).value(0));
    const auto* y = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
    ASSERT_TRUE(x && y);
    // Experience and gold share this chart, and every battle brings 10 experience. For gold of 0,
    // 1, 3 the highest point is thus 10, and for 600, 70 it is 600.
    const double top = std::max(10, *std::max_element(c.gold.begin(), c.gold.end()));
    for (const QValueAxis* axis : {x, y}) {
      // Dynamic ticks stand at the anchor plus multiples of the interval. With both whole and the
      // interval at least 1, no two labels can round to the same number.
      EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic) << name;
      EXPECT_GE(axis->tickInterval(), 1) << name;
      EXPECT_EQ(axis->tickInterval(), std::round(axis->tickInterval())) << name;
      EXPECT_EQ(axis->tickAnchor(), std::round(axis->tickAnchor())) << name;
    }
    // The interval has to grow with the sums: for 1234567 gold a step of 1 would draw over a
    // million lines, while six steps at most need one above 205761.
    EXPECT_LE((y->max() - y->min()) / y->tickInterval(), 6) << name << ": too many lines";
    EXPECT_EQ(y->min(), 0) << name;
    EXPECT_GT(y->max(), top) << name << ": the highest point on the frame";
    // Battles are counted from 1, so the points run from x = 1 to the number of battles; strict
    // bounds on both sides keep the first and last off the frame.
    EXPECT_LT(x->min(), 1) << name;
    EXPECT_GT(x->max(), static_cast<double>(c.gold.size())) << name;
    // Thirteen battles span more than 12, so a step of 1 would already break this bound and the
    // axis must skip numbers.
    EXPECT_LE((x->max() - x->min()) / x->tickInterval(), 11) << name << ": too many labels";
    EXPECT_FALSE(page.rewardsChart().isHidden());
  }
  // A hero without battles shows no empty charts.
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Воин")));
  // The charts were on show for the last case, so this proves that they are hidden again and not
  // merely never shown.
  EXPECT_TRUE(window.battlesPage().rewardsChart().isHidden());
  EXPECT_TRUE(window.battlesPage().damageChart().isHidden());
}

// The table fits its columns at the window's size: no sideways scrolling, and
// the last column as wide as its contents at least.
TEST_F(BattlesAndCheck, TheBattlesTableFitsItsColumns) {
  MakeCharacter(data, {"Ян", "Воин", false, ""});
  velloran::testing::WriteFile(
      hero("Ян") / "Ян.chr",
      Chronicle({velloran::BattleMarkText({2024, 3, 7, 18, 5, 9}), "Ян ударил Крысаа = 7", "Крыса ударил Яна = 2",
                 "Ян ударил Крысаа = 9Крыса убит!Ян получил 1200 опыта", "Ян получил 12345 золота",
                 velloran::BattleMarkText({2024, 3, 8, 9, 0, 0}), "Ян подходит к Гоблину", "Гоблин ударил Яна = 3"}));
  WorkshopWindow window(data, boxes);
  window.show();
  // First a hero without battles, whose empty table gives the last column all the room.
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Воин")));
  window.tabs().setCurrentWidget(&window.battlesPage());
  // Layout and resizing run from posted events; without letting them through, the widths measured
  // below would be those of an earlier state.
  QApplication::processEvents();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Ян")));
  QApplication::processEvents();
  QTableWidget& table = window.battlesPage().table();
  // At the window's own size and squeezed onto a small screen.
  for (const QSize size : {window.size(), QSize(1000, 700)}) {
    window.resize(size);
    QApplication::processEvents();
    // A scroll bar with a maximum of 0 has nowhere to go: the columns together are no wider than
    // the view.
    EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0) << size.width();
    // Column 7 is the gold, and 12345 its longest text here. The header's own width is checked
    // next, since either one may be the wider.
    EXPECT_GE(table.columnWidth(7), table.fontMetrics().horizontalAdvance(QStringLiteral("12345"))) << size.width();
    EXPECT_GE(table.columnWidth(7), table.horizontalHeader()->sectionSizeHint(7)) << size.width();
  }
}

TEST_F(BattlesAndCheck, ARowOfTheCheckOpensItsCharacterOrItem) {
  // A ring whose bonus line lost a tag, and a hero whose gold line is damaged.
  velloran::testing::WriteFile(hero("Дракон") / "Equipement/Ring/Кольцо.wep", "rpfobm\r\nt;mtvm\r\n");
  std::string warrior = bytes(hero("Воин") / "Воин.hed");
  const std::size_t line3 = warrior.find('\n', warrior.find('\n') + 1) + 1;
  warrior.replace(line3, warrior.find('\r', line3) - line3, "123");
  velloran::testing::WriteFile(hero("Воин") / "Воин.hed", warrior);

  WorkshopWindow window(data, boxes);
  window.show();
  window.check().click();
  CheckWindow* check = window.checkWindow();
  ASSERT_NE(check, nullptr);
  QTableWidget& table = check->table();
  // Rows are found by file and line, not by position, so the order of the check's findings does
  // not matter. A row never found leaves -1, which the assertions catch before it is used as an
  // index.
  int ring = -1, gold = -1;
  for (int r = 0; r < table.rowCount(); ++r) {
    const QString file = table.item(r, CheckWindow::FileColumn)->text();
    const QString line = table.item(r, CheckWindow::LineColumn)->text();
    if (file == QStringLiteral("Characters/Дракон/Equipement/Ring/Кольцо.wep") && line == "2") ring = r;
    if (file == QStringLiteral("Characters/Воин/Воин.hed") && line == "3") gold = r;
  }
  ASSERT_GE(ring, 0);
  ASSERT_GE(gold, 0);
  EXPECT_NE(table.item(gold, CheckWindow::WhatColumn)->text().indexOf(QStringLiteral("Золото")), -1)
      << table.item(gold, CheckWindow::WhatColumn)->text().toStdString();

  check->openRow(ring);
  EXPECT_EQ(window.current(), QStringLiteral("Дракон"));
  EXPECT_EQ(window.tabs().currentWidget(), &window.itemsPage());
  QTreeWidgetItem* selected = window.itemsPage().tree().currentItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->text(0), QStringLiteral("Кольцо"));

  // Opened from where the ring left the window, with another character and another tab, so both
  // have to change.
  check->openRow(gold);
  EXPECT_EQ(window.current(), QStringLiteral("Воин"));
  EXPECT_EQ(window.tabs().currentWidget(), &window.characterPage());
  EXPECT_FALSE(window.characterPage().problem().text().isEmpty());

  // Mended files leave the table empty.
  fs::remove(hero("Дракон") / "Equipement/Ring/Кольцо.wep");
  // The damaged record is still there, and copy_file fails on an existing target unless told to
  // overwrite it.
  fs::copy_file(fs::path(VELLORAN_SOURCE_DIR) / "data/Characters/Воин/Воин.hed", hero("Воин") / "Воин.hed",
                fs::copy_options::overwrite_existing);
  // The table reference taken earlier is used again after this, so a recheck must refill the same
  // widget and not replace it.
  check->recheck();
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_NE(check->summary().text().indexOf(QStringLiteral("Всё в порядке")), -1);
}

}  // namespace
}  // namespace workshop::ui::testing
