// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sliding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "names/sheet_window_names.h"
#include "support/control_names.h"
#include "support/game_fixture.h"

namespace velloran {
namespace {

using testing::GameFixture;

// Ticks a window's slide timer while it runs; returns the number of ticks taken.
int Settle(tk::Application& app, tk::Form& form, int limit = 10000) {
  // The lookup is by control name, so the same helper serves both sheet windows.
  tk::Control& timer = form["Timer1"_control];
  int ticks = 0;
  // The limit keeps a timer that never stops from hanging the test; the returned count then equals
  // the limit and the comparison fails.
  while (timer.enabled() && ticks < limit) {
    app.tick(timer);
    ++ticks;
  }
  return ticks;
}

// Unlike Settle, this does not look at whether the timer is enabled, so it can also show that
// extra ticks are harmless.
void Tick(tk::Application& app, tk::Form& form, int times) {
  for (int i = 0; i < times; ++i) app.tick(form["Timer1"_control]);
}

TEST(SheetSlide, BothTimersRunAtStartAndTickEveryMillisecond) {
  GameFixture game;
  for (tk::Form* f : {&game.heroWindow(), &game.monsterWindow()}) {
    EXPECT_TRUE((*f)["Timer1"_control].enabled()) << f->name();
    EXPECT_EQ((*f)["Timer1"_control].interval(), 1) << f->name();
  }
}

// Each tick takes 2 off the width, so 210 needs two ticks and 216 needs five. The monster's window
// ends at left 818 because 818 + 206 = 1024, its fixed right edge.
TEST(SheetSlide, FromTheDesignWidthsBothWindowsShrinkTo206AndTheTimersStop) {
  GameFixture game;
  EXPECT_EQ(Settle(game.app, game.heroWindow()), 2);  // 210 -> 208 -> 206
  EXPECT_EQ(game.heroWindow().width(), 206);
  EXPECT_EQ(game.heroWindow().left(), 0);
  EXPECT_EQ(Settle(game.app, game.monsterWindow()), 5);  // 216 -> 206
  EXPECT_EQ(game.monsterWindow().width(), 206);
  EXPECT_EQ(game.monsterWindow().left(), 818);
  EXPECT_FALSE(game.heroWindow()[SheetWindow::Timer1].enabled());
  EXPECT_FALSE(game.monsterWindow()[SheetWindow::Timer1].enabled());
  // Nothing more to do: further ticks change nothing.
  Tick(game.app, game.heroWindow(), 10);
  EXPECT_EQ(game.heroWindow().width(), 206);
}

// The sliding does not wait for the window to be visible: the ticks come before the battle is even
// opened.
TEST(SheetSlide, AWindowNeverShownHasShrunkWhenFirstOpened) {
  GameFixture game;
  Settle(game.app, game.heroWindow());
  game.openBattle();
  game.click("Image1");
  EXPECT_TRUE(game.heroWindow().visible());
  EXPECT_EQ(game.heroWindow().width(), 206);
  // Opening activates the window, which asks for a slide shut: nothing to do.
  EXPECT_FALSE(game.heroWindow()[SheetWindow::Timer1].enabled());
}

// The portrait is the button that opens the sheet; the flag picks which of the two windows is
// tested.
struct Side {
  const char* portrait;  // in the battle window
  bool monster;
};
// Readable test names in the runner's output.
void PrintTo(const Side& c, std::ostream* os) { *os << (c.monster ? "Form4" : "Form2"); }

class SlideBothSides : public ::testing::TestWithParam<Side> {
 protected:
  GameFixture game;
  tk::Form& window() { return GetParam().monster ? game.monsterWindow() : game.heroWindow(); }
  // Both sheets are settled at 206 first, because the step counts in the tests below are taken
  // from that width.
  void open() {
    Settle(game.app, game.heroWindow());
    Settle(game.app, game.monsterWindow());
    game.openBattle();
    game.click(GetParam().portrait);
  }
  // Form2 keeps its left edge at 0, Form4 its right edge at 1024.
  void expectEdgeKept() {
    // The monster's edge depends on left and width together, so a step that changed just one of
    // them would fail here.
    if (GetParam().monster)
      EXPECT_EQ(window().left() + window().width(), 1024);
    else
      EXPECT_EQ(window().left(), 0);
  }
};

// From 206 to 444 is 238, which is 119 steps of 2. The monster's left edge moves by the same 238,
// from 818 to 580.
TEST_P(SlideBothSides, OpensIn119StepsAndShutsIn119WithOneEdgeKept) {
  open();
  game.app.click(window()[SheetWindow::Image1]);
  EXPECT_TRUE(window()[SheetWindow::Timer1].enabled());
  int ticks = 0;
  // Written out instead of calling Settle so that the fixed edge is checked after each tick and
  // not just at the end.
  while (window()[SheetWindow::Timer1].enabled() && ticks < 1000) {
    game.app.tick(window()[SheetWindow::Timer1]);
    ++ticks;
    expectEdgeKept();
  }
  EXPECT_EQ(ticks, 119);
  EXPECT_EQ(window().width(), 444);
  EXPECT_EQ(window().left(), GetParam().monster ? 580 : 0);

  game.app.click(window()[SheetWindow::Image1]);
  ticks = 0;
  while (window()[SheetWindow::Timer1].enabled() && ticks < 1000) {
    game.app.tick(window()[SheetWindow::Timer1]);
    ++ticks;
    expectEdgeKept();
  }
  EXPECT_EQ(ticks, 119);
  EXPECT_EQ(window().width(), 206);
  EXPECT_EQ(window().left(), GetParam().monster ? 818 : 0);
}

// Ten ticks give 206 + 20 = 226. The second click turns the slide round at once: one tick gives
// 224, and the remaining 18 take nine more.
TEST_P(SlideBothSides, AClickDuringOpeningShrinksFromTheCurrentWidth) {
  open();
  game.app.click(window()[SheetWindow::Image1]);
  Tick(game.app, window(), 10);
  EXPECT_EQ(window().width(), 226);
  game.app.click(window()[SheetWindow::Image1]);
  Tick(game.app, window(), 1);
  EXPECT_EQ(window().width(), 224);
  EXPECT_EQ(Settle(game.app, window()), 9);
  EXPECT_EQ(window().width(), 206);
  expectEdgeKept();
  // And back again: a third click opens once more.
  game.app.click(window()[SheetWindow::Image1]);
  EXPECT_EQ(Settle(game.app, window()), 119);
  expectEdgeKept();
}

// The click both activates the window, which asks for a slide shut, and asks it to open. Opening
// has to win: after one tick the width is 208, where a slide shut would have left it at 206.
TEST_P(SlideBothSides, ClickingTheCornerOfAnInactiveWindowOpensIt) {
  open();
  // The other window takes the activation.
  game.click(GetParam().monster ? "Image1" : "Image3");
  // Without this the window might already be active, and the click would not test the change of
  // activation.
  ASSERT_NE(game.app.activeForm(), &window());
  game.app.click(window()[SheetWindow::Image1]);
  EXPECT_EQ(game.app.activeForm(), &window());
  Tick(game.app, window(), 1);
  EXPECT_EQ(window().width(), 208);
}

// Closing leaves the width at 444. Showing the window again activates it, and that starts the
// slide back to 206.
TEST_P(SlideBothSides, ReopeningAnOpenWindowStartsWithASlideShut) {
  open();
  game.app.click(window()[SheetWindow::Image1]);
  Settle(game.app, window());
  game.app.click(window()[SheetWindow::Button1]);
  EXPECT_FALSE(window().visible());
  EXPECT_EQ(window().width(), 444);
  game.click(GetParam().portrait);
  EXPECT_TRUE(window().visible());
  EXPECT_TRUE(window()[SheetWindow::Timer1].enabled());
  EXPECT_EQ(Settle(game.app, window()), 119);
  EXPECT_EQ(window().width(), 206);
  expectEdgeKept();
}

// Twenty ticks bring the width to 246; the other 198 take 99 ticks after the window is hidden, so
// closing must not stop the timer.
TEST_P(SlideBothSides, AHiddenWindowGoesOnSliding) {
  open();
  game.app.click(window()[SheetWindow::Image1]);
  Tick(game.app, window(), 20);
  game.app.click(window()[SheetWindow::Button1]);
  EXPECT_FALSE(window().visible());
  EXPECT_EQ(Settle(game.app, window()), 99);
  EXPECT_EQ(window().width(), 444);
}

TEST_P(SlideBothSides, CloseHidesTheWindowOnly) {
  open();
  game.app.click(window()[SheetWindow::Button1]);
  EXPECT_FALSE(window().visible());
  EXPECT_TRUE(game.battle().visible());
  EXPECT_TRUE(game.boxes.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, SlideBothSides, ::testing::Values(Side{"Image1", false}, Side{"Image3", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.monster ? "Form4" : "Form2"); });

// The slide step on its own, from widths the game's own windows never reach.
struct StepCase {
  int width;
  // Zero means the window is to shrink, one that it is to grow.
  std::int32_t expanded;
  int ticks;  // until the timer stops
  int finalWidth;
};
// Readable test names in the runner's output.
void PrintTo(const StepCase& c, std::ostream* os) { *os << "width " << c.width << " expanded " << c.expanded; }

class SlideStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(SlideStep, StepsByTwoUntilNoStepIsDue) {
  GameFixture game;
  tk::Form& form = game.heroWindow();
  const StepCase& c = GetParam();
  form.setWidth(c.width);
  SlidingSheet sheet{form, false, c.expanded};
  // The window's timer is already running in a new game. This sets it by the width and direction
  // given, so that a case with no step due takes no ticks at all.
  SyncSlideTimer(sheet);
  int ticks = 0;
  while (form["Timer1"_control].enabled() && ticks < 1000) {
    // The handler is called directly so that it works on the local sheet with the chosen
    // direction.
    Timer1Timer(sheet);
    ++ticks;
  }
  EXPECT_EQ(ticks, c.ticks);
  EXPECT_EQ(form.width(), c.finalWidth);
  EXPECT_FALSE(SlideStepDue(sheet));
}

// Odd widths show the exact limits. Shrinking stops at 207, since another step would pass 206, and
// growing from 443 takes one step to 445. A width of 100 is not brought up to 206.
INSTANTIATE_TEST_SUITE_P(Widths, SlideStep,
                         ::testing::Values(StepCase{206, 0, 0, 206}, StepCase{207, 0, 0, 207}, StepCase{208, 0, 1, 206},
                                           StepCase{445, 0, 119, 207}, StepCase{443, 1, 1, 445},
                                           StepCase{444, 1, 0, 444}, StepCase{207, 1, 119, 445},
                                           StepCase{100, 0, 0, 100}));

// Growing moves the left edge 2 to the left while the width gains 2, and changing Expanded alone
// reverses both, so the right edge stays at 1024.
TEST(SheetSlide, TheMonsterWindowMovesItsLeftEdgeAgainstItsWidth) {
  GameFixture game;
  tk::Form& form = game.monsterWindow();
  SlidingSheet sheet{form, true, 1};
  form.setBounds(818, 0, 206, 259);
  Timer1Timer(sheet);
  EXPECT_EQ(form.left(), 816);
  EXPECT_EQ(form.width(), 208);
  sheet.Expanded = 0;
  Timer1Timer(sheet);
  EXPECT_EQ(form.left(), 818);
  EXPECT_EQ(form.width(), 206);
}

// One sheet is left open and the other shut, so both resting positions are covered. The battle
// window's timers are passed over, as this checks the sliding alone.
TEST(SheetSlide, AnIdleGameRunsNoSlideTimer) {
  GameFixture game;
  Settle(game.app, game.heroWindow());
  Settle(game.app, game.monsterWindow());
  game.openBattle();
  game.click("Image1");
  game.click("Image3");
  game.app.click(game.heroWindow()[SheetWindow::Image1]);
  Settle(game.app, game.heroWindow());
  for (const tk::Control* timer : game.app.timers()) {
    if (&timer->form() == &game.battle()) continue;
    EXPECT_FALSE(timer->enabled()) << timer->form().name();
  }
}

}  // namespace
}  // namespace velloran
