// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle_fixture.h"
#include "names/battle_window_names.h"
#include "names/fields.h"
#include "ui/battle_window.h"

namespace velloran::testing {
namespace {

// Checks stepping and defending through the hero's buttons: Image6 steps forward, Image5 steps
// back and Image7 defends. A step changes Distance within 1 to 3, moves both fighters on screen
// and costs one action point, while defending gains points and adds 10 to Defence. An accepted
// move writes the log and passes the turn, so tests that click repeatedly call turnTo first; a
// refused one leaves everything as it was. The last two tests follow a sheet value that is not a
// number, where the order of writes decides what survives.
class MovesTest : public BattleTest {};

TEST_F(MovesTest, StepForwardFromThreeWithFourPoints) {
  world->battle.Distance = 3;
  setAp(Side::Hero, 4);
  click("Image6");
  EXPECT_EQ(world->battle.Distance, 2);
  EXPECT_EQ(battle()[BattleWindow::Hero].left(), 165);
  EXPECT_EQ(battle()[BattleWindow::Monster].left(), 415);
  EXPECT_EQ(ap(Side::Hero), 3);
  EXPECT_EQ(last(), "Ян подходит к Волку");
  EXPECT_EQ(log(), "Ян подходит к Волку\r\n");
  EXPECT_EQ(world->battle.HeroTurn, 0);
}

TEST_F(MovesTest, StepBackFromOne) {
  world->battle.Distance = 1;
  PlaceFighters(w());
  click("Image5");
  EXPECT_EQ(world->battle.Distance, 2);
  EXPECT_EQ(battle()[BattleWindow::Hero].left(), 165);
  EXPECT_EQ(battle()[BattleWindow::Monster].left(), 415);
  EXPECT_EQ(ap(Side::Hero), 9);
  EXPECT_EQ(last(), "Ян отходит от Волка");
  EXPECT_EQ(world->battle.HeroTurn, 0);
}

// The three distances put the fighters at 245 and 335, 165 and 415, and 90 and 490. Each pair adds
// up to 580, so both move symmetrically about the same centre.
TEST_F(MovesTest, StepsReachBothEndsOfTheField) {
  click("Image6");
  EXPECT_EQ(battle()[BattleWindow::Hero].left(), 245);
  EXPECT_EQ(battle()[BattleWindow::Monster].left(), 335);
  turnTo(Side::Hero);
  click("Image5");
  turnTo(Side::Hero);
  click("Image5");
  EXPECT_EQ(world->battle.Distance, 3);
  EXPECT_EQ(battle()[BattleWindow::Hero].left(), 90);
  EXPECT_EQ(battle()[BattleWindow::Monster].left(), 490);
}

// One refused click: the button, the starting distance and the hero's points before it.
struct RefusedStep {
  const char* button;
  int distance;
  int ap;
};
// Readable test names in the runner's output.
void PrintTo(const RefusedStep& c, std::ostream* os) { *os << c.button << " at " << c.distance << " with " << c.ap; }

class RefusedStepTest : public BattleTest, public ::testing::WithParamInterface<RefusedStep> {};

TEST_P(RefusedStepTest, ChangesNothingAndKeepsTheTurn) {
  const RefusedStep& c = GetParam();
  world->battle.Distance = c.distance;
  // Brings the picture in line with the distance just assigned, so that the saved position is the
  // right one for it.
  PlaceFighters(w());
  setAp(Side::Hero, c.ap);
  const int heroLeft = battle()[BattleWindow::Hero].left();
  click(c.button);
  EXPECT_EQ(world->battle.Distance, c.distance);
  EXPECT_EQ(battle()[BattleWindow::Hero].left(), heroLeft);
  EXPECT_EQ(ap(Side::Hero), c.ap);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(last(), "");
  EXPECT_EQ(world->battle.HeroTurn, 1);
  // A refusal is silent: no error box appears, in contrast to points that cannot be read as a
  // number.
  EXPECT_TRUE(boxes.errors.empty());
}

// A row breaks one rule at a time: the steps past either end have 5 points, and the steps without
// points start where there is room to move.
INSTANTIATE_TEST_SUITE_P(Moves, RefusedStepTest,
                         ::testing::Values(RefusedStep{"Image6", 1, 5},  // forward at 1
                                           RefusedStep{"Image5", 3, 5},  // back at 3
                                           RefusedStep{"Image6", 2, 0},  // forward without points
                                           RefusedStep{"Image5", 2, 0},  // back without points
                                           RefusedStep{"Image6", 3, -1}));

TEST_F(MovesTest, MovesNeitherReseedNorRefresh) {
  // The tick count stands in for reseeding: it advances when an action reseeds, as the spells do,
  // so an unchanged value means none happened.
  const auto ticks = clock.ticks;
  click("Image6");
  turnTo(Side::Hero);
  click("Image5");
  turnTo(Side::Hero);
  click("Image7");
  EXPECT_EQ(clock.ticks, ticks);
  EXPECT_FALSE(battle()[BattleWindow::HealthM].hasSurface());
}

// Points before defending, the Dexterity text, and the points expected afterwards.
struct DefendCase {
  int ap;
  const char* dexterity;
  int expected;
};

class DefendTest : public BattleTest, public ::testing::WithParamInterface<DefendCase> {};

// The result is min(10, points + Dexterity / 14 + 3) with truncating division: 0 and Dexterity 27
// give 0 + 1 + 3 = 4, while 5 and -14 give 5 - 1 + 3 = 7. Because the cap applies to the sum, a
// hero holding 12 points drops to 10.
TEST_P(DefendTest, GainsDexterityOverFourteenPlusThreeCappedAtTen) {
  const DefendCase& c = GetParam();
  setAp(Side::Hero, c.ap);
  hero().setText(Field::Dexterity, c.dexterity);
  hero().setText(Field::Defence, "7");
  click("Image7");
  EXPECT_EQ(ap(Side::Hero), c.expected);
  EXPECT_EQ(field(Side::Hero, "Defence"), 17);
  EXPECT_TRUE(world->battle.HeroDefending);
  EXPECT_EQ(last(), "Ян защищается");
  EXPECT_EQ(world->battle.HeroTurn, 0);
}

INSTANTIATE_TEST_SUITE_P(Moves, DefendTest,
                         ::testing::Values(DefendCase{9, "14", 10},  // 9 + 1 + 3 capped
                                           DefendCase{12, "0", 10},  // above the cap through haste
                                           DefendCase{-2, "0", 1}, DefendCase{3, "14", 7}, DefendCase{0, "27", 4},
                                           DefendCase{5, "-14", 7}, DefendCase{7, "0", 10}));

TEST_F(MovesTest, DefendIsAcceptedAtEveryDistance) {
  for (int distance : {1, 2, 3}) {
    world->battle.Distance = distance;
    // The previous pass ended the hero's turn, and a click outside it would leave HeroTurn at 0
    // and prove nothing.
    turnTo(Side::Hero);
    click("Image7");
    EXPECT_EQ(world->battle.HeroTurn, 0) << distance;
  }
}

// The flag is a plain bool and does not count, but Defence grows with each use: 0 + 10 + 10 = 20.
TEST_F(MovesTest, DefendingTwiceAddsAnotherTen) {
  click("Image7");
  turnTo(Side::Hero);
  click("Image7");
  EXPECT_EQ(field(Side::Hero, "Defence"), 20);
  EXPECT_TRUE(world->battle.HeroDefending);
}

TEST_F(MovesTest, ClicksOutsideTheHerosTurnDoNothing) {
  turnTo(Side::Monster);
  for (const char* button : {"Image6", "Image5", "Image7"}) click(button);
  EXPECT_EQ(world->battle.Distance, 2);
  EXPECT_EQ(ap(Side::Hero), 10);
  EXPECT_EQ(field(Side::Hero, "Defence"), 0);
  EXPECT_FALSE(world->battle.HeroDefending);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(world->battle.HeroTurn, 0);
}

// The points are converted before anything is changed, so the failed conversion leaves both
// distance and turn as they were.
TEST_F(MovesTest, DamagedActionPointsStopTheStep) {
  battle()[BattleWindow::HeroAP].setText("пять");
  click("Image6");
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], "'пять' is not a valid integer value");
  EXPECT_EQ(world->battle.Distance, 2);
  EXPECT_EQ(world->battle.HeroTurn, 1);
}

// Defend writes the points, 4 + 0 + 3 = 7, and sets the flag before it converts Defence. The
// failure there does not undo them, but it does keep the log empty and the turn with the hero.
TEST_F(MovesTest, DamagedDefenceKeepsThePointsAlreadyWritten) {
  setAp(Side::Hero, 4);
  hero().setText(Field::Defence, "");
  click("Image7");
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(boxes.errors[0], "'' is not a valid integer value");
  EXPECT_EQ(ap(Side::Hero), 7);
  EXPECT_TRUE(world->battle.HeroDefending);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(world->battle.HeroTurn, 1);
}

}  // namespace
}  // namespace velloran::testing
