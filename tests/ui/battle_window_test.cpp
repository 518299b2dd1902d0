// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/battle_window.h"

#include <gtest/gtest.h>

#include "names/battle_window_names.h"
#include "support/control_names.h"
#include "support/game_fixture.h"

namespace velloran {
namespace {

using testing::GameFixture;

// Checks the battle window as the player meets it: its layout, hints, button states, press
// overlay, log and portrait links. Each test builds its own GameFixture, so nothing carries over
// between tests. Tests that send mouse input call openBattle() first, while those that only read
// properties or call LogLine use the window as built. Input goes through the application's
// mouseDown, mouseUp or the fixture's click, and the results are read back from controls and from
// the battle state in the world.
struct Expected {
  const char* name;
  int left, top, width, height;
  bool visible;
};

TEST(BattleWindow, WindowAndControlsWhereTheyBelong) {
  GameFixture g;
  tk::Form& f = g.battle();
  EXPECT_EQ(f.left(), 226);
  EXPECT_EQ(f.top(), 122);
  EXPECT_EQ(f.width(), 597);
  EXPECT_EQ(f.height(), 294);
  EXPECT_EQ(f.border, tk::Border::Dialog);
  EXPECT_EQ(f.title(), "");
  // Each row gives left, top, width, height, then visibility, in the order of Expected's fields.
  // Hidden controls are listed too, because their place matters once they are shown.
  const Expected controls[] = {
      {"Label1", 0, 0, 91, 13, true},        {"Image1", 0, 15, 90, 90, true},
      {"Health", 0, 105, 90, 40, true},      {"Image2", 95, 0, 400, 100, true},
      {"Hero", 165, 40, 15, 15, true},       {"Monster", 415, 40, 15, 15, true},
      {"Label2", 505, 0, 91, 13, true},      {"Image3", 505, 15, 90, 90, true},
      {"HealthM", 505, 105, 90, 40, true},   {"GroupBox2", 125, 100, 31, 31, true},
      {"GroupBox4", 435, 100, 31, 31, true}, {"LastEvent", 100, 145, 396, 21, true},
      {"Memo1", 100, 165, 396, 131, true},   {"Memo2", 100, 15, 396, 131, false},
      {"Button1", 20, 75, 75, 25, false},    {"Edit1", 0, 0, 596, 21, false},
      {"Press", 5, 145, 25, 25, false},      {"Image6", 25, 145, 26, 26, true},
      {"Image10", 25, 245, 25, 26, false},   {"Image43", 50, 195, 25, 25, true},
      {"Image30", 495, 270, 25, 25, false},  {"Image20", 570, 145, 25, 25, true},
      {"Image19", 545, 145, 25, 25, true},
  };
  for (const Expected& e : controls) {
    const tk::Control& c = ByName(f, e.name);
    EXPECT_EQ(c.left(), e.left) << e.name;
    EXPECT_EQ(c.top(), e.top) << e.name;
    EXPECT_EQ(c.width(), e.width) << e.name;
    EXPECT_EQ(c.height(), e.height) << e.name;
    EXPECT_EQ(c.visible(), e.visible) << e.name;
  }
  EXPECT_EQ(f["HeroAP"_control].text(), "5");
  EXPECT_EQ(f["MonsterAp"_control].text(), "5");
  EXPECT_EQ(f["Label3"_control].text(), "Е.Х.");
  // Comparing addresses proves that HeroAP sits inside the group box itself, so its position is
  // relative to that box and not to the window.
  EXPECT_EQ(f["HeroAP"_control].parent(), &f["GroupBox2"_control]);
  EXPECT_EQ(f["Button1"_control].text(), "Button1");
  EXPECT_EQ(f["Timer1"_control].interval(), 1000);
}

TEST(BattleWindow, HintsExactlyAsShownOnHover) {
  GameFixture g;
  // The texts are compared character for character, so a change of one space or letter in a hint
  // fails here.
  const std::pair<const char*, const char*> hints[] = {
      {"Image11", "Камнепад(-7 ЕХ, Растояние - 1,2,3  - 50 Е.М.)"},
      {"Image25", "Камнепад(-7 ЕХ, Растояние - 1,2,3)"},
      {"Image30", "Ускорение(-5 ЕХ, Растояние - 1,2,3)"},
      {"Image16", "Ускорение(-3 ЕХ, Растояние - 1,2,3 - 40 Е.М.)"},
      {"Image42", "Вылечить"},
      {"Image43", "Востановить ману"},
      {"Image7", "Защита(+ 3 ЕХ)"},
      {"Image21", "Защита(+ 3 ЕХ)"},
      {"Image35", "Двойной оглушающий выстрел(-5 ЕХ, Растояние - 1,2,3)"},
      {"Image23", "Утопление(-3 ЕХ, Растояние - 2,3)"},
  };
  for (const auto& [name, hint] : hints) EXPECT_EQ(ByName(g.battle(), name).hint(), hint) << name;
  // Image15 and Image16 are the two action buttons with showHint off. Image16 still carries a hint
  // text, as the table above shows, so the text and the flag are set separately.
  for (tk::Name name : ActionButtons())
    EXPECT_EQ(ByName(g.battle(), name).showHint, name != "Image15" && name != "Image16") << name;
}

TEST(BattleWindow, FortyButtonsMonsterOnesInactiveAndFramedByTheirPictures) {
  GameFixture g;
  // The counts are asserted first because the loops below would pass without checking anything if
  // a list were empty. 21 hero buttons and 19 Monster buttons make up the 40.
  ASSERT_EQ(ActionButtons().size(), 40u);
  ASSERT_EQ(HeroButtons().size(), 21u);
  ASSERT_EQ(MonsterButtons().size(), 19u);
  for (tk::Name name : HeroButtons()) EXPECT_TRUE(ByName(g.battle(), name).enabled()) << name;
  for (tk::Name name : MonsterButtons()) EXPECT_FALSE(ByName(g.battle(), name).enabled()) << name;
  // The Monster's step buttons trade pictures so each arrow points the way its figure goes.
  EXPECT_EQ(g.battle()[BattleWindow::Image19].picture(), g.battle()[BattleWindow::Image5].picture());
  EXPECT_EQ(g.battle()[BattleWindow::Image20].picture(), g.battle()[BattleWindow::Image6].picture());
  EXPECT_EQ(g.battle()[BattleWindow::Image18].picture(), g.battle()[BattleWindow::Image4].picture());
  for (tk::Name name : ActionButtons()) EXPECT_TRUE(ByName(g.battle(), name).picture()) << name;
}

TEST(BattleWindow, TheLogHasTheFocusWhenTheWindowOpens) {
  GameFixture g;
  g.openBattle();
  ASSERT_EQ(g.battle().tabOrder.size(), 5u);
  EXPECT_EQ(g.battle().focused(), &g.battle()[BattleWindow::Memo1]);
}

TEST(BattleWindow, PressShowsTheOverlayOverEveryHeroButtonAndReleaseHidesIt) {
  GameFixture g;
  g.openBattle();
  for (tk::Name name : HeroButtons()) {
    tk::Control& button = ByName(g.battle(), name);
    // Some hero buttons start hidden, such as Image30, so each is shown before it is pressed.
    button.show();
    g.app.mouseDown(button, tk::MouseButton::Left);
    EXPECT_TRUE(g.battle()[BattleWindow::Press].visible()) << name;
    EXPECT_EQ(g.battle()[BattleWindow::Press].left(), button.left()) << name;
    EXPECT_EQ(g.battle()[BattleWindow::Press].top(), button.top()) << name;
    // The last argument says whether the release falls on the button. With false the overlay still
    // goes away but no action runs, so the loop can visit each button without changing the battle.
    g.app.mouseUp(button, tk::MouseButton::Left, false);
    EXPECT_FALSE(g.battle()[BattleWindow::Press].visible()) << name;
    // Hiding the overlay also moves it off the left side of the window.
    EXPECT_EQ(g.battle()[BattleWindow::Press].left(), -100) << name;
  }
}

TEST(BattleWindow, ReleaseOutsideOrARightPressPerformsNoAction) {
  GameFixture g;
  g.openBattle();
  tk::Control& back = g.battle()[BattleWindow::Image5];  // step back at distance 2 would succeed
  g.app.mouseDown(back, tk::MouseButton::Left);
  g.app.mouseUp(back, tk::MouseButton::Left, false);
  g.app.mouseDown(back, tk::MouseButton::Right);
  EXPECT_TRUE(g.battle()[BattleWindow::Press].visible());
  g.app.mouseUp(back, tk::MouseButton::Right, true);
  EXPECT_FALSE(g.battle()[BattleWindow::Press].visible());
  // Neither attempt moved the hero or wrote to the log. The ordinary click below then takes the
  // distance from 2 to 3, which proves that the button was able to act all along.
  EXPECT_EQ(g.world->battle.Distance, 2);
  EXPECT_EQ(g.text("Memo1"), "");
  g.click("Image5");
  EXPECT_EQ(g.world->battle.Distance, 3);
}

TEST(BattleWindow, MonsterButtonsHaveNoPressEffect) {
  GameFixture g;
  g.openBattle();
  tk::Control& forward = g.battle()[BattleWindow::Image19];
  // Monster buttons start disabled. Enabling this one makes sure that the missing overlay is due
  // to the button itself and not to its disabled state.
  forward.setEnabled(true);
  g.app.mouseDown(forward, tk::MouseButton::Left);
  EXPECT_FALSE(g.battle()[BattleWindow::Press].visible());
  g.app.mouseUp(forward, tk::MouseButton::Left, true);
}

TEST(BattleWindow, LogLineShowsTheLastEventAndAppendsALine) {
  GameFixture g;
  LogLine(*g.world, "A");
  LogLine(*g.world, "B");
  EXPECT_EQ(g.text("Memo1"), "A\r\nB\r\n");
  EXPECT_EQ(g.text("LastEvent"), "B");
  // A lone carriage return inside a message becomes a full line break in the log, so one call can
  // add two lines.
  LogLine(*g.world, "two\rlines");
  EXPECT_EQ(g.text("Memo1"), "A\r\nB\r\ntwo\r\nlines\r\n");
}

TEST(BattleWindow, PortraitsOpenTheSheetWindowsAndDoNotCloseThem) {
  GameFixture g;
  g.openBattle();
  g.click("Image1");
  EXPECT_TRUE(g.heroWindow().visible());
  EXPECT_EQ(g.app.activeForm(), &g.heroWindow());
  // A second click on the same portrait must leave the sheet window open; the portrait is not a
  // toggle.
  g.click("Image1");
  EXPECT_TRUE(g.heroWindow().visible());
  g.click("Image3");
  EXPECT_TRUE(g.monsterWindow().visible());
}

}  // namespace
}  // namespace velloran
