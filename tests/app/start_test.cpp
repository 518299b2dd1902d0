// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "names/battle_window_names.h"
#include "names/start_dialog_names.h"
#include "support/control_names.h"
#include "support/game_fixture.h"
#include "ui/battle_window.h"

namespace velloran {
namespace {

using testing::GameFixture;

// Checks the state the game starts in and how the start dialog reacts to keys, clicks, closing and
// bad names. The tests drive a headless application through GameFixture: they send input to a
// control, then read back window state, world flags and the recorded message boxes. A fixture is a
// whole fresh game, so a test that needs several independent attempts builds one inside its loop.
// Effects of the dialog are often read on the battle window, whose timer, buttons and label it
// controls.
TEST(Startup, TitleWindowsInOrderAndOnlyTheDialogShown) {
  GameFixture g;
  EXPECT_EQ(g.app.title, "Velloran");
  ASSERT_EQ(g.app.forms().size(), 4u);
  // The expected order does not follow the numbers in the names, so it is spelled out and compared
  // by index.
  const char* order[] = {"Form3", "Form2", "Form1", "Form4"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(g.app.forms()[i]->name(), order[i]);
  EXPECT_EQ(&g.app.mainForm(), &g.dialog());
  EXPECT_TRUE(g.dialog().visible());
  EXPECT_FALSE(g.battle().visible());
  EXPECT_FALSE(g.heroWindow().visible());
  EXPECT_FALSE(g.monsterWindow().visible());
  EXPECT_EQ(g.world->battle.HeroTurn, 1);
  EXPECT_EQ(g.world->battle.Distance, 2);
  EXPECT_TRUE(g.battle()[BattleWindow::Timer1].enabled());
  EXPECT_EQ(g.battle()[BattleWindow::Timer1].interval(), 1000);
}

TEST(StartDialog, LayoutAndTabOrder) {
  GameFixture g;
  tk::Form& f = g.dialog();
  EXPECT_EQ(f.left(), 389);
  EXPECT_EQ(f.top(), 222);
  EXPECT_EQ(f.width(), 121);
  EXPECT_EQ(f.height(), 121);
  EXPECT_EQ(f.title(), "");
  // Stops the test on a wrong count, because the next line indexes into the list.
  ASSERT_EQ(f.tabOrder.size(), 4u);
  EXPECT_EQ(f.tabOrder[1]->name(), "Button1");
  EXPECT_EQ(f["Button1"_control].text(), "Принять");
  EXPECT_EQ(f["CheckBox1"_control].text(), "Ручное управление");
  EXPECT_FALSE(f["CheckBox1"_control].visible());
  EXPECT_EQ(f.focused(), &f["Edit1"_control]);
}

TEST(StartDialog, OnlyHashRevealsManualControlFromAnyOfTheThreeControls) {
  for (const char* where : {"Edit1", "Button1", "Edit2"}) {
    // A box revealed through one control would already be visible for the next, so each control
    // gets its own game.
    GameFixture g;
    tk::Control& c = ByName(g.dialog(), where);
    g.app.keyPress(c, U'a');
    g.app.keyPress(c, U'№');
    EXPECT_FALSE(g.dialog()[StartDialog::CheckBox1].visible()) << where;
    g.app.keyPress(c, U'#');
    EXPECT_TRUE(g.dialog()[StartDialog::CheckBox1].visible()) << where;
  }
  GameFixture g;
  g.app.type(g.dialog()[StartDialog::Edit1], U'#');
  EXPECT_EQ(g.dialog()[StartDialog::Edit1].text(), "#");  // the key is not consumed
}

TEST(StartDialog, ManualControlStopsTheTimerAndEnablesTheMonsterButtonsAndBack) {
  GameFixture g;
  g.app.keyPress(g.dialog()[StartDialog::Edit1], U'#');
  tk::Control& box = g.dialog()[StartDialog::CheckBox1];
  g.app.click(box);
  EXPECT_TRUE(box.checked());
  EXPECT_FALSE(g.battle()[BattleWindow::Timer1].enabled());
  for (tk::Name name : MonsterButtons()) {
    EXPECT_TRUE(ByName(g.battle(), name).enabled()) << name;
    // Enabling does not reveal: all these buttons are enabled by now, yet just three of them are
    // expected to be visible.
    EXPECT_EQ(ByName(g.battle(), name).visible(), name == "Image19" || name == "Image20" || name == "Image21") << name;
  }
  g.app.click(box);
  EXPECT_TRUE(g.battle()[BattleWindow::Timer1].enabled());
  for (tk::Name name : MonsterButtons()) EXPECT_FALSE(ByName(g.battle(), name).enabled()) << name;
}

TEST(StartDialog, ActivationClearsTheBowAndTwoHandedFlags) {
  GameFixture g;
  // Set after the fixture is built, so a reset done at start-up cannot satisfy the checks below.
  g.world->HeroHasBow = true;
  g.world->TwoHanded = true;
  g.world->Form1->show();
  g.app.click(g.dialog()[StartDialog::Edit1]);
  EXPECT_FALSE(g.world->HeroHasBow);
  EXPECT_FALSE(g.world->TwoHanded);
}

TEST(StartDialog, ClosingBeforeABattleEndsTheGame) {
  GameFixture g;
  g.app.requestClose(g.dialog());
  EXPECT_TRUE(g.app.terminated());
  EXPECT_TRUE(g.boxes.errors.empty());
}

TEST(StartDialog, ForbiddenNamesGetTheErrorBoxAndNothingIsRead) {
  for (const char* name : {"", ".", "..", "../Воин", "a/b", "a\\b", "tab\there"}) {
    GameFixture g;
    g.dialog()[StartDialog::Edit1].setText(name);
    g.dialog()[StartDialog::Edit2].setText("Крыса");
    g.app.click(g.dialog()[StartDialog::Button1]);
    // The same box as every other error, not the plain message box.
    ASSERT_EQ(g.boxes.errors.size(), 1u) << name;
    // With position 0, rfind can match at the very start alone, which makes this a prefix test.
    EXPECT_EQ(g.boxes.errors[0].rfind("Имя «", 0), 0u) << g.boxes.errors[0];
    EXPECT_TRUE(g.boxes.messages.empty()) << name;
    // The label still has its initial caption, so the rejected name did not reach the battle
    // window.
    EXPECT_EQ(g.battle()[BattleWindow::Label1].text(), "Имя") << name;
    EXPECT_TRUE(g.dialog().visible());
  }
}

}  // namespace
}  // namespace velloran
