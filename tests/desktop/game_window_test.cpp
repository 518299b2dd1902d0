// SPDX-License-Identifier: GPL-3.0-or-later
// The whole game in real Qt windows: input that reaches the game through the
// platform's own event path (mouse grabs, the window under the pointer).
#define QTEST_QPA_MOUSE_HANDLING  // mouse events enter through the window, as a display server sends them
#include <gtest/gtest.h>

#include <QTest>
#include <QToolTip>

#include "desktop/desktop.h"
#include "names/battle_window_names.h"
#include "names/fields.h"
#include "names/sheet_window_names.h"
#include "qt_environment.h"
#include "sheet/character_sheet.h"
#include "support/game_fixture.h"

namespace velloran::desktop {
namespace {

using velloran::testing::GameFixture;

struct GameWindows : ::testing::Test {
  GameWindows() {
    testing::qtApp();
    game.openBattle();
    desktop = std::make_unique<Desktop>(game.app);
  }
  FormWindow& battle() const { return desktop->window(game.battle()); }
  QWidget* widget(const char* name) const { return battle().widget(ByName(game.battle(), name)); }

  GameFixture game;
  std::unique_ptr<Desktop> desktop;
};

// Two sound fighters, but the hero one blow from death, the Monster to move, at close range.
void HeroAboutToDie(GameFixture& game) {
  for (const CharacterSheet* sheet : {&game.hero(), &game.monster()}) {
    GameFixture::fill(*sheet, {{"Health", "100"},
                               {"MaxHealth", "100"},
                               {"Mana", "0"},
                               {"MaxMana", "0"},
                               {"Streight", "12"},
                               {"Dexterity", "14"},
                               {"Intellegence", "20"},
                               {"Wisdom", "6"}});
    RecomputeDerived(*sheet);
  }
  GameFixture::fill(game.hero(), {{"Health", "1"}, {"Defence", "0"}});
  game.battle()[BattleWindow::MonsterAp].setText("1");
  game.world->battle.Distance = 1;
  game.world->battle.HeroTurn = 0;
}

TEST_F(GameWindows, AButtonHeldWhileTheMonsterKillsTheHeroLosesItsRingWhenItComesUp) {
  HeroAboutToDie(game);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&battle()));
  QWidget* defend = widget("Image7");
  QWidget* ring = widget("Press");
  const QPoint where(10, 10);
  QTest::mousePress(defend, Qt::LeftButton, {}, where);
  ASSERT_TRUE(ring->isVisible());

  // The battle timer's own tick: the Monster's blow ends the battle and hides every button.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !defend->isVisible(); }, 3000));
  ASSERT_LE(game.hero().get(Field::Health), 0);
  QTest::mouseRelease(&battle(), Qt::LeftButton, {}, defend->mapTo(&battle(), where));

  EXPECT_FALSE(game.battle()[BattleWindow::Press].visible());
  EXPECT_FALSE(ring->isVisible());
  EXPECT_EQ(game.battle()[BattleWindow::Press].left(), -100);
  EXPECT_EQ(game.app.pressed(), nullptr);
}

TEST_F(GameWindows, AReleaseAfterTheButtonWasDisabledStillHidesTheRing) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&battle()));
  QWidget* back = widget("Image5");
  QTest::mousePress(back, Qt::LeftButton);
  ASSERT_TRUE(game.battle()[BattleWindow::Press].visible());
  game.battle()[BattleWindow::Image5].setEnabled(false);
  QTest::mouseRelease(back, Qt::LeftButton);
  EXPECT_FALSE(game.battle()[BattleWindow::Press].visible());
  EXPECT_EQ(game.world->battle.Distance, 2);  // no step: the button was disabled before the release
}

TEST_F(GameWindows, AReleaseOverAnotherButtonReachesThePressedOneAndStepsNowhere) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&battle()));
  QTest::mousePress(widget("Image6"), Qt::LeftButton);
  QTest::mouseMove(widget("Image5"), QPoint(5, 5));
  QTest::mouseRelease(widget("Image5"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(game.battle()[BattleWindow::Press].visible());
  EXPECT_EQ(game.world->battle.Distance, 2);
  EXPECT_EQ(game.text("Memo1"), "");
}

TEST_F(GameWindows, MovementOverADisabledMonsterButtonDrawsTheGauges) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&battle()));
  GameFixture::fill(game.hero(), {{"Health", "50"}, {"MaxHealth", "100"}, {"Mana", "30"}, {"MaxMana", "40"}});
  GameFixture::fill(game.monster(), {{"Health", "10"}, {"MaxHealth", "90"}, {"Mana", "0"}, {"MaxMana", "9"}});
  ASSERT_FALSE(game.battle()[BattleWindow::Image21].enabled());
  QTest::mouseMove(widget("Image21"), QPoint(5, 5));
  QTest::mouseMove(widget("Image21"), QPoint(8, 8));
  EXPECT_TRUE(game.battle()[BattleWindow::Health].hasSurface());
  EXPECT_TRUE(game.battle()[BattleWindow::HealthM].hasSurface());
}

// Waits for the hint that shows where the mouse rests.
std::string RestingHint(QWidget* widget) {
  QToolTip::hideText();
  QTest::mouseMove(widget, QPoint(5, 5));
  QTest::mouseMove(widget, QPoint(6, 6));
  if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000)) return "(no hint)";
  return QToolTip::text().toStdString();
}

TEST_F(GameWindows, HintsShowOverTheBattleWindowWhileTheSheetIsActive) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&battle()));
  QTest::mouseClick(widget("Image1"), Qt::LeftButton);  // the hero's portrait opens the hero's sheet
  FormWindow& sheet = desktop->window(game.heroWindow());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  EXPECT_EQ(RestingHint(widget("Image5")), "Назад(-1 ЕХ)");
  EXPECT_TRUE(sheet.isActiveWindow());
}

TEST_F(GameWindows, HintsShowOverTheSheetWhileTheBattleWindowIsActive) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&battle()));
  game.world->Form2->show();
  game.heroWindow().setWidth(444);  // slid open: the item pictures show
  game.heroWindow()[SheetWindow::Image4].setHint("Меч");
  FormWindow& sheet = desktop->window(game.heroWindow());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  game.app.activate(game.battle());
  battle().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&battle()));
  EXPECT_EQ(RestingHint(sheet.widget(game.heroWindow()[SheetWindow::Image4])), "Меч");
  EXPECT_TRUE(battle().isActiveWindow());
}

}  // namespace
}  // namespace velloran::desktop
