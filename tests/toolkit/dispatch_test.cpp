// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "names/sheet_window_names.h"
#include "toolkit/application.h"
#include "toolkit/error.h"
#include "toolkit/integer.h"

namespace {

// Drives a toolkit application through simulated clicks, timer ticks, typing and close requests,
// then checks which handlers ran, in what order, and what reached the user. The message service
// here shows no box: it appends each call to one log, marked "E:" for an error and "Q:" for a
// question, and the tests compare that log with the expected text. The fixture passes it to the
// application together with a clock and a random source. The last test needs no application and
// draws from the random sources directly.
struct Boxes : tk::MessageService {
  std::vector<std::string> log;
  void message(const std::string& title, const std::string& text) override { log.push_back(title + "|" + text); }
  void error(const std::string& title, const std::string& text) override { log.push_back("E:" + title + "|" + text); }
  // Returned for each question; false until a test sets it, so a question is declined by default.
  bool answer = false;
  bool question(const std::string& title, const std::string& text) override {
    log.push_back("Q:" + title + "|" + text);
    return answer;
  }
};

// Members are built in declaration order: the application takes the three services above it, and
// both forms come from the application, so this order must stay.
struct Toolkit : ::testing::Test {
  Boxes boxes;
  tk::FixedClock clock;
  tk::LinearRandom random;
  tk::Application app{boxes, clock, random};
  tk::Form& main = app.createForm("Main");
  tk::Form& other = app.createForm("Other");
  // The title is the "Velloran" that stands before the bar in the expected log entries.
  Toolkit() { app.title = "Velloran"; }
};

TEST_F(Toolkit, AnErrorInAHandlerReachesTheErrorBoxAndStopsOnlyThatHandler) {
  tk::Control& label = main.add("Label", tk::Kind::Label);
  tk::Control& button = main.add("Button", tk::Kind::Button);
  label.setText("x");
  int after = 0;
  button.onClick = [&] {
    label.setText("written before");
    // The text is no number, so this throws: the increment below is never reached, while the label
    // keeps what was written above.
    tk::toInt("abc");
    ++after;
  };
  main.show();
  app.click(button);
  // The second click shows that the first error left the application and the handler working,
  // hence two log entries.
  app.click(button);
  ASSERT_EQ(boxes.log.size(), 2u);
  EXPECT_EQ(boxes.log[0], "E:Velloran|'abc' is not a valid integer value");
  EXPECT_EQ(label.text(), "written before");
  EXPECT_EQ(after, 0);
}

TEST_F(Toolkit, EvenAnErrorOfNoKnownKindReachesTheErrorBox) {
  tk::Control& button = main.add("Button", tk::Kind::Button);
  // An int derives from no exception class, so only a catch-all can turn it into a message.
  button.onClick = [] { throw 42; };
  main.show();
  app.click(button);
  ASSERT_EQ(boxes.log.size(), 1u);
  EXPECT_EQ(boxes.log[0], "E:Velloran|Неизвестная ошибка.");
}

TEST_F(Toolkit, RunningOutOfMemorySaysSoAndNamesTheAction) {
  const auto outOfMemory = [] { throw std::bad_alloc(); };
  tk::Control& accept = main.add("Button1", tk::Kind::Button);
  accept.setText("Принять");
  accept.onClick = outOfMemory;
  tk::Control& attack = main.add("Image4", tk::Kind::Picture);
  // Only the part before the carriage return is expected in the message, as "Атака".
  attack.setHint("Атака\rЛевой кнопкой");
  attack.onClick = outOfMemory;
  // This control gets neither text nor hint, so the message names it by "Image9"; its failure
  // comes from the press, and the wording differs from a click's.
  tk::Control& plain = main.add("Image9", tk::Kind::Picture);
  plain.onMouseDown = [](tk::MouseButton) { throw std::bad_alloc(); };
  tk::Control& timer = main.add("Timer1", tk::Kind::Timer);
  timer.setEnabled(true);
  timer.onTimer = outOfMemory;
  main.onClose = outOfMemory;
  main.show();
  app.click(accept);
  app.click(attack);
  app.click(plain);
  app.tick(timer);
  app.requestClose(main);
  // Dispatched without a control or window, the action has no name and the message ends after its
  // first sentence.
  app.dispatch(outOfMemory);
  EXPECT_EQ(boxes.log, (std::vector<std::string>{"E:Velloran|Не хватает памяти. Прервано: щелчок по \"Принять\".",
                                                 "E:Velloran|Не хватает памяти. Прервано: щелчок по \"Атака\".",
                                                 "E:Velloran|Не хватает памяти. Прервано: нажатие на Image9.",
                                                 "E:Velloran|Не хватает памяти. Прервано: ход таймера Timer1.",
                                                 "E:Velloran|Не хватает памяти. Прервано: закрытие окна.",
                                                 "E:Velloran|Не хватает памяти."}));
}

TEST_F(Toolkit, HiddenOrDisabledControlsIgnoreClicks) {
  tk::Control& a = main.add("A", tk::Kind::Picture);
  int clicks = 0;
  a.onClick = [&] { ++clicks; };
  main.show();
  a.hide();
  app.click(a);
  // Shown again before it is disabled, so that each state is proved to block the click by itself.
  a.show();
  a.setEnabled(false);
  app.click(a);
  EXPECT_EQ(clicks, 0);
  a.setEnabled(true);
  app.click(a);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Toolkit, ClickIntoAnInactiveWindowActivatesItFirst) {
  std::vector<std::string> order;
  tk::Control& c = other.add("C", tk::Kind::Picture);
  other.onActivate = [&] { order.push_back("activate"); };
  c.onMouseDown = [&](tk::MouseButton) { order.push_back("down"); };
  c.onClick = [&] { order.push_back("click"); };
  main.show();
  other.setBounds(0, 0, 10, 10);
  other.show();  // showing activates
  // Takes activation back from the other window, which stays visible and can still be clicked.
  main.show();
  // Drops the activation recorded during the setup above.
  order.clear();
  app.click(c);
  EXPECT_EQ(order, (std::vector<std::string>{"activate", "down", "click"}));
}

TEST_F(Toolkit, ReleaseOutsideOrRightButtonDoesNotClick) {
  tk::Control& c = main.add("C", tk::Kind::Picture);
  int clicks = 0, ups = 0;
  c.onClick = [&] { ++clicks; };
  c.onMouseUp = [&](tk::MouseButton) { ++ups; };
  main.show();
  app.mouseDown(c, tk::MouseButton::Left);
  // The false marks a release outside the control: the mouse-up handler still runs, but no click
  // follows.
  app.mouseUp(c, tk::MouseButton::Left, false);
  app.mouseDown(c, tk::MouseButton::Right);
  app.mouseUp(c, tk::MouseButton::Right, true);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ups, 2);
}

TEST_F(Toolkit, FocusMovesWithExitThenEnter) {
  std::vector<std::string> order;
  tk::Control& a = main.add("A", tk::Kind::Edit);
  tk::Control& b = main.add("B", tk::Kind::Edit);
  a.onExit = [&] { order.push_back("a exit"); };
  b.onEnter = [&] { order.push_back("b enter"); };
  main.tabOrder = {&a, &b};
  main.show();
  // Showing the form focuses the first control in the tab order, so the move below starts from
  // there.
  EXPECT_EQ(main.focused(), &a);
  app.focus(b);
  EXPECT_EQ(order, (std::vector<std::string>{"a exit", "b enter"}));
}

TEST_F(Toolkit, TypingRunsKeyPressThenChangePerCharacter) {
  tk::Control& e = main.add("E", tk::Kind::Edit);
  std::vector<std::string> seen;
  e.onKeyPress = [&](char32_t ch) { seen.push_back(ch == U'#' ? "#" : "key"); };
  e.onChange = [&] { seen.push_back(e.text()); };
  main.show();
  app.type(e, U'Я');
  app.type(e, U'#');
  // Erasing runs the change handler without a key press, which gives the lone last entry "Я".
  app.erase(e);
  EXPECT_EQ(seen, (std::vector<std::string>{"key", "Я", "#", "Я#", "Я"}));
}

TEST_F(Toolkit, MemoNormalisesLineBreaksAndAppendsWithoutReplacing) {
  tk::Control& memo = main.add("Memo", tk::Kind::Memo);
  memo.append("A\r");
  memo.append("B\r");
  // Appending adds no line break of its own, so "kill " and "exp" end up on one line; a lone CR or
  // LF becomes CR LF.
  memo.append("kill ");
  memo.append("exp\nC");
  EXPECT_EQ(memo.text(), "A\r\nB\r\nkill exp\r\nC");
  memo.setText("x\ry");
  EXPECT_EQ(memo.text(), "x\r\ny");
}

TEST_F(Toolkit, ClosingTheMainWindowEndsTheApplicationAndStopsTimers) {
  // The timer belongs to the other form, so the test shows that closing the main one stops timers
  // beyond its own.
  tk::Control& t = other.add("Timer1", tk::Kind::Timer);
  t.setEnabled(true);
  int ticks = 0;
  t.onTimer = [&] { ++ticks; };
  main.show();
  app.tick(t);
  app.requestClose(main);
  EXPECT_TRUE(app.terminated());
  app.tick(t);
  EXPECT_EQ(ticks, 1);
}

TEST_F(Toolkit, AFailingCloseHandlerKeepsTheWindowOpen) {
  main.show();
  other.show();
  bool fail = true;
  other.onClose = [&] {
    if (fail) throw tk::Error("disk full");
  };
  app.requestClose(other);
  EXPECT_TRUE(other.visible());
  fail = false;
  app.requestClose(other);
  EXPECT_FALSE(other.visible());
}

TEST_F(Toolkit, AFailedCloseIsFollowedByItsOwnHandlerAfterTheErrorBox) {
  main.show();
  other.show();
  bool fail = true;
  other.onClose = [&] {
    if (fail) throw tk::Error("disk full");
  };
  other.onCloseFailed = [&] {
    // While the answer is false the application goes on; once it is true, closing the main window
    // ends it.
    if (app.ask("Leave?")) main.close();
  };
  app.requestClose(other);
  EXPECT_EQ(boxes.log, (std::vector<std::string>{"E:Velloran|disk full", "Q:Velloran|Leave?"}));
  EXPECT_FALSE(app.terminated());
  boxes.answer = true;
  app.requestClose(other);
  EXPECT_TRUE(app.terminated());
  fail = false;
  boxes.log.clear();
  // The first application has terminated by now, so the successful close is tried in a new one.
  tk::Application again{boxes, clock, random};
  tk::Form& window = again.createForm("Window");
  window.onCloseFailed = [&] { boxes.log.push_back("asked"); };
  window.show();
  again.requestClose(window);
  EXPECT_TRUE(boxes.log.empty()) << "a close that succeeds asks nothing";
}

TEST(Random, DrawsStayInRangeAndQueuedValuesComeFirst) {
  tk::LinearRandom gen(7);
  for (int i = 0; i < 1000; ++i) {
    const int v = gen.next(3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
  }
  // A bound of zero or less gives 0.
  EXPECT_EQ(gen.next(0), 0);
  EXPECT_EQ(gen.next(-4), 0);
  tk::ScriptedRandom scripted(gen);
  scripted.queue = {7, 5};
  EXPECT_EQ(scripted.next(0), 0);  // takes nothing
  EXPECT_EQ(scripted.next(3), 1);  // 7 mod 3
  // Reseeding does not empty the queue: the 5 left in it still comes next, and 5 mod 10 is 5.
  scripted.reseed(99);
  EXPECT_EQ(scripted.next(10), 5);
}

}  // namespace
