// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "names/battle_window_names.h"
#include "names/fields.h"
#include "names/start_dialog_names.h"
#include "support/game_fixture.h"
#include "toolkit/application.h"
#include "ui/battle_window.h"

namespace velloran {
namespace {

using testing::GameFixture;

// Drives the battle window's hidden command line the way a player would: Shift reveals it, a click
// enters it, and typed characters are compared with code words after each change. The fixture
// gives the hero low health and mana, so a refill shows up as a changed caption, and the fixture's
// message boxes record what was announced. Most tests call openLine() and then typeText(). The
// last test builds the game by hand instead, with a message box of its own, to look at the state
// while that box is open.
struct CommandLine : ::testing::Test {
  GameFixture game;
  // These references are initialised from game, so game must stay declared above them.
  tk::Control& line = game.battle()[BattleWindow::Edit1];
  tk::Control& memo = game.battle()[BattleWindow::Memo1];

  // The name goes into the start dialog before the battle opens. Health 12 of 100 and mana 3 of 50
  // differ from each other and from their maxima, so a refill of the wrong field cannot go
  // unnoticed.
  CommandLine() {
    game.dialog()[StartDialog::Edit1].setText("Ян");
    game.openBattle();
    GameFixture::fill(game.hero(), {{"Health", "12"}, {"MaxHealth", "100"}, {"Mana", "3"}, {"MaxMana", "50"}});
  }
  // Leaves the line first, so that entering it again empties it.
  void openLine() {
    // Clicking the log takes the focus away and hides the line, Shift in the log shows it again,
    // and the click on it moves the focus there.
    game.app.click(memo);
    game.app.keyDown(memo, tk::keys::Shift);
    game.app.click(line);
  }
  // Sends one byte at a time, so the line's text is examined after each letter. The cast keeps
  // bytes above 127 from turning negative where char is signed.
  void typeText(const std::string& text) {
    for (char ch : text) game.app.type(line, static_cast<unsigned char>(ch));
  }
};

TEST_F(CommandLine, IsHiddenWhenTheBattleOpensAndTheLogHasTheFocus) {
  EXPECT_FALSE(line.visible());
  EXPECT_EQ(game.battle().focused(), &memo);
}

TEST_F(CommandLine, ShiftInTheLogShowsTheLineAndLeavesTheFocusInTheLog) {
  game.app.keyDown(memo, tk::keys::Shift);
  EXPECT_TRUE(line.visible());
  EXPECT_EQ(game.battle().focused(), &memo);
  EXPECT_EQ(line.left(), 0);
  EXPECT_EQ(line.top(), 0);
}

TEST_F(CommandLine, ShiftOnTheWindowItselfShowsTheLine) {
  game.app.keyDown(game.battle(), tk::keys::Shift);
  EXPECT_TRUE(line.visible());
  EXPECT_EQ(game.battle().focused(), &memo);
}

TEST_F(CommandLine, OtherKeysDoNothing) {
  for (int key : {tk::keys::Enter, tk::keys::Escape, tk::keys::Space, 17, 18, 65}) {
    game.app.keyDown(memo, key);
    game.app.keyDown(game.battle(), key);
  }
  EXPECT_FALSE(line.visible());
}

TEST_F(CommandLine, ShiftWhileShownChangesNothing) {
  openLine();
  typeText("abc");
  // The key goes to the window while the line has the focus, which must neither clear the text nor
  // move the focus.
  game.app.keyDown(game.battle(), tk::keys::Shift);
  EXPECT_TRUE(line.visible());
  EXPECT_EQ(line.text(), "abc");
  EXPECT_EQ(game.battle().focused(), &line);
}

TEST_F(CommandLine, EnteringEmptiesTheLineAndLeavingHidesIt) {
  game.app.keyDown(memo, tk::keys::Shift);
  line.setText("left over");
  game.app.click(line);
  EXPECT_EQ(line.text(), "");
  EXPECT_EQ(game.battle().focused(), &line);
  game.app.click(memo);
  EXPECT_FALSE(line.visible());
  EXPECT_EQ(game.battle().focused(), &memo);
}

TEST_F(CommandLine, HealthCodeActsOnlyAtItsLastLetter) {
  openLine();
  // Nine of the ten letters: no message and no refill yet.
  typeText("runeofdaw");
  EXPECT_TRUE(game.boxes.messages.empty());
  EXPECT_EQ(game.hero().text(Field::Health), "12");
  typeText("n");
  EXPECT_EQ(game.boxes.messages, std::vector<std::string>{"Ян играет нечестно!!!"});
  EXPECT_EQ(game.hero().text(Field::Health), "100");
  EXPECT_EQ(game.hero().text(Field::Mana), "3");
  EXPECT_EQ(line.text(), "runeofdawn");
}

TEST_F(CommandLine, ManaCodeRefillsMana) {
  openLine();
  typeText("stormbynight");
  EXPECT_EQ(game.boxes.messages, std::vector<std::string>{"Ян играет нечестно!!!"});
  EXPECT_EQ(game.hero().text(Field::Mana), "50");
  EXPECT_EQ(game.hero().text(Field::Health), "12");
}

TEST_F(CommandLine, CreditWordShowsTheCreditAndChangesNothing) {
  openLine();
  typeText("RZDYH");
  EXPECT_EQ(game.boxes.messages, std::vector<std::string>{AuthorCredit()});
  // Without this check the comparison above would also hold if the credit were an empty text.
  EXPECT_FALSE(AuthorCredit().empty());
  EXPECT_EQ(game.hero().text(Field::Health), "12");
  EXPECT_EQ(game.hero().text(Field::Mana), "3");
}

TEST_F(CommandLine, NearMissesTypedLetterByLetterDoNothing) {
  // Wrong case, a leading space, a space inside and a missing last letter. openLine() empties the
  // line before each entry, so the end of one cannot join the start of the next.
  for (const char* text : {"RUNEOFDAWN", "Runeofdawn", " runeofdawn", "StormByNight", "stormbynigh", "rzdyh", "RZDY",
                           "Rzdyh", "run eofdawn"}) {
    openLine();
    typeText(text);
  }
  EXPECT_TRUE(game.boxes.messages.empty());
  EXPECT_TRUE(game.boxes.errors.empty());
  EXPECT_EQ(game.hero().text(Field::Health), "12");
  EXPECT_EQ(game.hero().text(Field::Mana), "3");
}

// A word with more after it, put in whole (as by pasting), is not the word.
TEST_F(CommandLine, AWordFollowedByMoreDoesNothing) {
  for (const char* text : {"runeofdawn ", "stormbynight ", "RZDYH ", "runeofdawnn", "runeofdawnstormbynight"}) {
    openLine();
    // userEdited() delivers the whole text as a single change. Typed letter by letter, "runeofdawn
    // " would pass through the exact word at its tenth letter and act.
    line.userEdited(text);
  }
  EXPECT_TRUE(game.boxes.messages.empty());
  EXPECT_EQ(game.hero().text(Field::Health), "12");
  EXPECT_EQ(game.hero().text(Field::Mana), "3");
}

TEST_F(CommandLine, ASpoiledAndRestoredWordActsAgain) {
  openLine();
  typeText("runeofdawn");
  // Health is lowered so that a second refill can be seen. The extra letter breaks the match, and
  // erasing it makes the text equal the word again, which counts as a new change.
  game.hero().setText(Field::Health, "1");
  typeText("x");
  EXPECT_EQ(game.hero().text(Field::Health), "1");
  game.app.erase(line);
  EXPECT_EQ(game.boxes.messages.size(), 2u);
  EXPECT_EQ(game.hero().text(Field::Health), "100");
}

TEST_F(CommandLine, TheNameComesFromTheStartDialogNotTheBattleWindow) {
  // Both places that hold a name are changed, so the message shows which of them was read.
  game.battle()[BattleWindow::Label1].setText("Другое имя");
  game.dialog()[StartDialog::Edit1].setText("Мирослава");
  openLine();
  typeText("stormbynight");
  EXPECT_EQ(game.boxes.messages, std::vector<std::string>{"Мирослава играет нечестно!!!"});
}

TEST_F(CommandLine, RefillCopiesTheMaximumNotRaisedByEquipment) {
  // If equipment bonuses were added, the results would be 120 and 65 instead of 100 and 50.
  game.world->HeroBonus.Health = 20;
  game.world->HeroBonus.Mana = 15;
  openLine();
  typeText("runeofdawn");
  openLine();
  typeText("stormbynight");
  EXPECT_EQ(game.hero().text(Field::Health), "100");
  EXPECT_EQ(game.hero().text(Field::Mana), "50");
}

TEST_F(CommandLine, RefillCopiesTheTextUnconverted) {
  // The maximum is copied as text, so a caption that is not a number arrives unchanged and raises
  // no error box.
  game.hero().setText(Field::MaxMana, "abc");
  openLine();
  typeText("stormbynight");
  EXPECT_EQ(game.hero().text(Field::Mana), "abc");
  EXPECT_TRUE(game.boxes.errors.empty());
}

TEST_F(CommandLine, RefillTouchesNeitherTurnNorActionPointsNorLog) {
  // The value 4 differs from the starting 5, so a reset of the action points would show.
  game.battle()[BattleWindow::HeroAP].setText("4");
  game.world->battle.HeroTurn = 0;
  openLine();
  typeText("runeofdawn");
  EXPECT_EQ(game.world->battle.HeroTurn, 0);
  EXPECT_EQ(game.battle()[BattleWindow::HeroAP].text(), "4");
  EXPECT_EQ(game.battle()[BattleWindow::MonsterAp].text(), "5");
  EXPECT_EQ(memo.text(), "");
  EXPECT_EQ(game.battle()[BattleWindow::LastEvent].text(), "");
  EXPECT_EQ(game.hero().text(Field::Health), "100");
}

TEST_F(CommandLine, WorksAfterTheBattleHasEnded) {
  // Imitates a finished battle: the timer is stopped and the action buttons are hidden.
  game.battle()[BattleWindow::Timer1].setEnabled(false);
  for (tk::Name name : ActionButtons()) ByName(game.battle(), name).hide();
  openLine();
  typeText("runeofdawn");
  EXPECT_EQ(game.hero().text(Field::Health), "100");
}

TEST_F(CommandLine, TheGaugeShowsTheRefillOnlyAtItsNextDrawing) {
  game.app.mouseMove(game.battle());
  // With health 12 of 100 the bar is 12 x 90 / 100 = 10 columns long, so column 50 lies outside
  // it. After the refill the bar is 90 long and that pixel turns red, but only once a mouse
  // movement redraws the gauge.
  const auto before = game.battle()[BattleWindow::Health].pixel(50, 10);
  openLine();
  typeText("runeofdawn");
  EXPECT_EQ(game.battle()[BattleWindow::Health].pixel(50, 10), before);
  game.app.mouseMove(game.battle());
  EXPECT_EQ(game.battle()[BattleWindow::Health].pixel(50, 10), (tk::Rgb{255, 0, 0}));
}

// A message box that lets the test act while it is open, as the battle timer may.
struct OpenBox : tk::MessageService {
  std::function<void()> whileOpen;
  std::vector<std::string> texts;
  // The text is stored before the callback runs, and an unset callback is skipped.
  void message(const std::string&, const std::string& text) override {
    texts.push_back(text);
    if (whileOpen) whileOpen();
  }
  // Errors and questions share the list with messages, so an unexpected one breaks the count of
  // one checked below.
  void error(const std::string&, const std::string& text) override { texts.push_back("error: " + text); }
  bool question(const std::string&, const std::string& text) override {
    texts.push_back("question: " + text);
    return false;
  }
};

TEST(CommandLineBox, TheRefillHappensAfterTheBoxIsClosed) {
  // The box, clock and random source are declared before the application and the world, so they
  // are destroyed after them.
  OpenBox box;
  tk::FixedClock clock;
  tk::LinearRandom random;
  tk::Application app{box, clock, random};
  std::unique_ptr<World> world = createGame(app, DataFolder(std::filesystem::current_path()));
  world->Form1->show();
  const CharacterSheet& hero = world->hero();
  GameFixture::fill(hero, {{"Health", "12"}, {"MaxHealth", "100"}});
  std::string healthWhileOpen;
  // Reads health while the box is open and then changes the maximum. Still finding 12 shows that
  // the refill has not happened yet, and ending at 77 instead of 100 shows that the maximum is
  // read only after the box returns.
  box.whileOpen = [&] {
    healthWhileOpen = hero.text(Field::Health);
    hero.setText(Field::MaxHealth, "77");  // changed while the box is open
  };
  tk::Control& line = (*world->Form1)[BattleWindow::Edit1];
  app.keyDown(*world->Form1, tk::keys::Shift);
  for (char ch : std::string("runeofdawn")) app.type(line, static_cast<unsigned char>(ch));
  EXPECT_EQ(healthWhileOpen, "12");
  EXPECT_EQ(hero.text(Field::Health), "77");
  EXPECT_EQ(box.texts.size(), 1u);
}

}  // namespace
}  // namespace velloran
