// SPDX-License-Identifier: GPL-3.0-or-later
// The player's input reaches the toolkit: mouse, keys, focus, activation and
// close requests; the toolkit's own changes never come back as input.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "qt_environment.h"
#include "support/control_names.h"
#include "toolkit/error.h"

namespace velloran::desktop {
namespace {

using testing::TestApp;
using tk::Kind;

// Fixture with one form of eight controls in a real Qt window. Its handlers append to `events` and
// `keys` as they run, so tests can check the order of calls as well as their number.
class InputTest : public ::testing::Test {
 protected:
  // This is the first form the application creates, which makes it the main form; the two tests on
  // closing depend on that.
  InputTest() : form(t.app.createForm("Form3")) {
    form.setBounds(389, 222, 200, 200);
    form.build({
        {"Edit1", Kind::Edit, 0, 0, 121, 21},
        {"Button1", Kind::Button, 25, 80, 75, 25, "Принять"},
        {"Edit2", Kind::Edit, 0, 35, 121, 21},
        {"CheckBox1", Kind::CheckBox, 0, 60, 121, 17, "Ручное управление"},
        {"Image", Kind::Picture, 130, 0, 25, 25},
        {"Caption", Kind::Label, 130, 40, 40, 13, "Е.Х."},
        {"Memo", Kind::Memo, 0, 110, 190, 80},
        {"Press", Kind::Picture, 130, 60, 25, 25, "", "", false},
    });
    // The memo comes first, so it has the focus once the window shows. That is why focus tests
    // expect "exit Memo" before anything else.
    form.tabOrder = {&form["Memo"_control], &form["Edit1"_control], &form["Button1"_control], &form["Edit2"_control],
                     &form["CheckBox1"_control]};
    window = std::make_unique<FormWindow>(form);
    // The handlers are set after the window is built, and tests replace them later still, so the
    // window has to look them up when the input arrives. A test that assigns its own handler
    // removes the logging one, and that entry then goes missing from `events`.
    for (const auto& c : form.controls()) {
      tk::Control* control = c.get();
      control->onClick = [this, control] { events.push_back("click " + control->name()); };
      control->onMouseDown = [this, control](tk::MouseButton b) {
        events.push_back(std::string(b == tk::MouseButton::Left ? "down " : "rdown ") + control->name());
      };
      control->onMouseUp = [this, control](tk::MouseButton) { events.push_back("up " + control->name()); };
      control->onEnter = [this, control] { events.push_back("enter " + control->name()); };
      control->onExit = [this, control] { events.push_back("exit " + control->name()); };
      // Keys have their own log, as "Memo 16", so that exact comparisons of mouse and focus events
      // need not list them.
      control->onKeyDown = [this, control](int vk) { keys.push_back(control->name() + " " + std::to_string(vk)); };
    }
  }
  QWidget* w(const char* name) { return window->widget(ByName(form, name)); }
  // Showing the window already moves the focus and runs handlers, so the log is emptied
  // afterwards. A failed ASSERT leaves only this helper, not the test that called it.
  void showAndClear() {
    ASSERT_TRUE(testing::showActive(*window));
    events.clear();
  }

  // `t` must stay ahead of `form` and `window`: `form` is bound from its application during
  // construction, and members are destroyed in reverse, so the window goes before the application.
  TestApp t;
  tk::Form& form;
  std::unique_ptr<FormWindow> window;
  std::vector<std::string> events;
  std::vector<std::string> keys;
};

using Events = std::vector<std::string>;

// Types text of any script, one key press and release per character.
void typeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    // The key code is the upper-case UTF-16 unit: "я" gives U+042F, while "#" stays as it is. The
    // typed text itself travels in the QString argument, so case is kept. Characters outside the
    // basic plane would be split in two.
    const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
  }
}

TEST_F(InputTest, ClicksOnEveryClickableKindRunTheirHandler) {
  showAndClear();
  // Only the last entry and the presence of the press are checked, because focus changes may be
  // logged ahead of them. The ASSERT guards `back()`, which must not be called on an empty vector.
  for (const char* name : {"Image", "Caption", "Button1"}) {
    SCOPED_TRACE(name);
    events.clear();
    QTest::mouseClick(w(name), Qt::LeftButton);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), std::string("click ") + name);
    EXPECT_NE(std::find(events.begin(), events.end(), std::string("down ") + name), events.end());
  }
}

// QCheckBox toggles itself on a click by default. If the widget and the toolkit both toggled, the
// box would go from off to on and back to off, so both states are checked for on.
TEST_F(InputTest, ACheckBoxClickTogglesItOnceThroughTheToolkit) {
  showAndClear();
  QTest::mouseClick(w("CheckBox1"), Qt::LeftButton);
  EXPECT_TRUE(form["CheckBox1"_control].checked());
  EXPECT_TRUE(static_cast<QCheckBox*>(w("CheckBox1"))->isChecked());
  EXPECT_EQ(events.back(), "click CheckBox1");
}

TEST_F(InputTest, AReleaseOutsideThePressedControlGivesNoClick) {
  showAndClear();
  QTest::mousePress(w("Image"), Qt::LeftButton);
  // The point is in the picture's own coordinates, and the picture is 25 by 25, so (60, 60) lies
  // outside it. The release is still reported to the pressed control, but no click follows.
  QTest::mouseRelease(w("Image"), Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_EQ(events, (Events{"down Image", "up Image"}));
}

TEST_F(InputTest, ARightClickPressesAndReleasesWithoutAClick) {
  showAndClear();
  QTest::mouseClick(w("Image"), Qt::RightButton);
  EXPECT_EQ(events, (Events{"rdown Image", "up Image"}));
}

// The first press and release give the one click; the release that follows the double-click event
// must not add a second.
TEST_F(InputTest, ADoubleClickOnAPictureClicksOnce) {
  showAndClear();
  // What a real double click delivers: press, release, double click, release.
  QTest::mouseClick(w("Image"), Qt::LeftButton);
  QTest::mouseDClick(w("Image"), Qt::LeftButton);
  QTest::mouseRelease(w("Image"), Qt::LeftButton);
  EXPECT_EQ(std::count(events.begin(), events.end(), "click Image"), 1);
}

// The overlay is moved to exactly where the pressed picture is and covers it. The release must
// still run the picture's handler, or the overlay would stay on screen.
TEST_F(InputTest, ThePressOverlayShownOnPressDoesNotStealTheRelease) {
  form["Image"_control].onMouseDown = [&](tk::MouseButton) {
    form["Press"_control].setBounds(130, 0, 25, 25);
    form["Press"_control].show();
  };
  form["Image"_control].onMouseUp = [&](tk::MouseButton) {
    form["Press"_control].setLeft(-100);
    form["Press"_control].hide();
  };
  showAndClear();
  QTest::mousePress(w("Image"), Qt::LeftButton);
  EXPECT_TRUE(w("Press")->isVisible());
  // The point (140, 10) lies inside both pictures, so this proves the overlay is on top and the
  // release below is a real test.
  EXPECT_EQ(window->childAt(140, 10), w("Press"));
  QTest::mouseRelease(w("Image"), Qt::LeftButton);
  EXPECT_FALSE(w("Press")->isVisible());
  // The replaced press and release handlers log nothing, which leaves just the click.
  EXPECT_EQ(events, (Events{"click Image"}));
}

TEST_F(InputTest, TypingReachesTheChangeAndKeyPressHandlers) {
  std::vector<std::string> changes;
  std::u32string pressed;
  form["Edit1"_control].onChange = [&] { changes.push_back(form["Edit1"_control].text()); };
  form["Edit1"_control].onKeyPress = [&](char32_t ch) { pressed += ch; };
  showAndClear();
  QTest::mouseClick(w("Edit1"), Qt::LeftButton);
  typeText(w("Edit1"), QStringLiteral("Ян#"));
  EXPECT_EQ(pressed, U"Ян#");
  // Each character gives one change, and the handler already sees the text with that character in
  // it.
  EXPECT_EQ(changes, (std::vector<std::string>{"Я", "Ян", "Ян#"}));
  EXPECT_EQ(form["Edit1"_control].text(), "Ян#");
  QTest::keyClick(w("Edit1"), Qt::Key_Backspace);
  EXPECT_EQ(form["Edit1"_control].text(), "Ян");
}

// `seen` keeps the value from the last call: empty at "a", then "a" at "b". Had the character gone
// in first, it would end as "ab".
TEST_F(InputTest, AKeyPressHandlerRunsBeforeTheCharacterGoesIn) {
  std::string seen;
  form["Edit1"_control].onKeyPress = [&](char32_t) { seen = form["Edit1"_control].text(); };
  showAndClear();
  QTest::mouseClick(w("Edit1"), Qt::LeftButton);
  typeText(w("Edit1"), QStringLiteral("ab"));
  EXPECT_EQ(seen, "a");
}

// QLineEdit signals `textChanged` for text set by code too, so the window must tell such changes
// from the player's own typing.
TEST_F(InputTest, TheToolkitsOwnTextDoesNotComeBackAsAnEdit) {
  int changes = 0;
  form["Edit1"_control].onChange = [&] { ++changes; };
  showAndClear();
  form["Edit1"_control].setText("runeofdawn");
  EXPECT_EQ(static_cast<QLineEdit*>(w("Edit1"))->text(), QStringLiteral("runeofdawn"));
  EXPECT_EQ(changes, 0);
}

TEST_F(InputTest, KeysArriveAsVirtualKeyCodes) {
  showAndClear();
  QTest::mouseClick(w("Edit1"), Qt::LeftButton);
  // Qt's codes match these for letters, digits and Space, but not for Shift, Return and Escape,
  // whose Qt values are far above 255 and need translating.
  const std::pair<Qt::Key, int> rows[] = {{Qt::Key_Shift, 16}, {Qt::Key_Return, 13}, {Qt::Key_Escape, 27},
                                          {Qt::Key_Space, 32}, {Qt::Key_A, 65},      {Qt::Key_5, 53}};
  for (const auto& [key, vk] : rows) {
    keys.clear();
    QTest::keyClick(w("Edit1"), key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Edit1 " + std::to_string(vk)}));
  }
}

// Qt offers a key event that a widget ignores to its parent, so an unaccepted Shift in the memo
// would reach the window as well.
TEST_F(InputTest, KeysInTheMemoGoToTheMemoOnceAndNotToTheWindow) {
  std::vector<int> formKeys;
  form.onKeyDown = [&](int vk) { formKeys.push_back(vk); };
  showAndClear();
  ASSERT_EQ(QApplication::focusWidget(), w("Memo"));  // first in tab order
  QTest::keyClick(w("Memo"), Qt::Key_Shift);
  EXPECT_EQ(keys, (std::vector<std::string>{"Memo 16"}));
  EXPECT_TRUE(formKeys.empty());
}

TEST_F(InputTest, KeysOnTheWindowItselfGoToTheWindow) {
  tk::Form& bare = t.app.createForm("Bare");
  bare.build({{"Picture", Kind::Picture, 0, 0, 10, 10}});
  std::vector<int> formKeys;
  bare.onKeyDown = [&](int vk) { formKeys.push_back(vk); };
  FormWindow bareWindow(bare);
  ASSERT_TRUE(testing::showActive(bareWindow));
  QTest::keyClick(&bareWindow, Qt::Key_Shift);
  EXPECT_EQ(formKeys, (std::vector<int>{16}));
}

// The old control's exit comes before the new one's enter, and both come before the press, so a
// press handler already finds the focus moved.
TEST_F(InputTest, FocusEntersAndExitsAsThePlayerMovesIt) {
  showAndClear();
  QTest::mouseClick(w("Edit1"), Qt::LeftButton);
  QTest::mouseClick(w("Edit2"), Qt::LeftButton);
  EXPECT_EQ(events, (Events{"exit Memo", "enter Edit1", "down Edit1", "up Edit1", "click Edit1", "exit Edit1",
                            "enter Edit2", "down Edit2", "up Edit2", "click Edit2"}));
  EXPECT_EQ(form.focused(), &form["Edit2"_control]);
}

// Moving the focus from code makes Qt send focus events too. Reporting those back would log the
// exit and enter twice.
TEST_F(InputTest, FocusMovedByTheToolkitIsNotReportedBack) {
  showAndClear();
  t.app.focus(form["Edit2"_control]);
  EXPECT_EQ(QApplication::focusWidget(), w("Edit2"));
  EXPECT_EQ(events, (Events{"exit Memo", "enter Edit2"}));
}

// The handler runs before the character goes in, so hiding the edit there must drop the character
// from both the control and the Qt widget.
TEST_F(InputTest, AHandlerThatHidesItsEditStopsTheCharacter) {
  form["Edit1"_control].onKeyPress = [&](char32_t) { form["Edit1"_control].hide(); };
  showAndClear();
  QTest::mouseClick(w("Edit1"), Qt::LeftButton);
  QTest::keyClick(w("Edit1"), Qt::Key_X);
  EXPECT_EQ(form["Edit1"_control].text(), "");
  EXPECT_TRUE(static_cast<QLineEdit*>(w("Edit1"))->text().isEmpty());
}

TEST_F(InputTest, SpaceOnAFocusedButtonClicksItOnce) {
  showAndClear();
  t.app.focus(form["Button1"_control]);
  // Drops the entries made by the focus change. The count then catches a key press that both Qt
  // and the toolkit turn into a click.
  events.clear();
  QTest::keyClick(w("Button1"), Qt::Key_Space);
  EXPECT_EQ(std::count(events.begin(), events.end(), "click Button1"), 1);
}

TEST_F(InputTest, MouseMovesGoToTheControlOrTheWindowBackground) {
  int imageMoves = 0, formMoves = 0, captionMoves = 0;
  form["Image"_control].onMouseMove = [&] { ++imageMoves; };
  form["Caption"_control].onMouseMove = [&] { ++captionMoves; };
  form.onMouseMove = [&] { ++formMoves; };
  showAndClear();
  QTest::mouseMove(w("Image"), QPoint(3, 3));
  EXPECT_EQ(imageMoves, 1);
  EXPECT_EQ(formMoves, 0);
  // The point (180, 100) is clear of every visible control: the picture and label end before x =
  // 170, and the memo starts at y = 110.
  QTest::mouseMove(window.get(), QPoint(180, 100));
  EXPECT_EQ(formMoves, 1);
  // A disabled control passes the movement to the window.
  form["Caption"_control].setEnabled(false);
  QTest::mouseMove(w("Caption"), QPoint(2, 2));
  EXPECT_EQ(captionMoves, 0);
  EXPECT_EQ(formMoves, 2);
}

TEST_F(InputTest, DisabledControlsIgnoreTheMouse) {
  showAndClear();
  form["Image"_control].setEnabled(false);
  QTest::mouseClick(w("Image"), Qt::LeftButton);
  EXPECT_TRUE(events.empty());
}

TEST_F(InputTest, ActivatingAWindowActivatesItsForm) {
  tk::Form& other = t.app.createForm("Form2");
  other.setBounds(0, 0, 100, 100);
  int activations = 0;
  form.onActivate = [&] { ++activations; };
  FormWindow otherWindow(other);
  showAndClear();
  ASSERT_TRUE(testing::showActive(otherWindow));
  ASSERT_EQ(t.app.activeForm(), &other);
  // Showing the windows has already activated the form, so counting restarts here. Exactly one is
  // expected even though Qt and the toolkit each track the active window.
  activations = 0;
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(t.app.activeForm(), &form);
  EXPECT_EQ(activations, 1);
}

// QTest sends this click straight to the widget, with no window manager to activate the window
// first. Activation shares the log with the mouse events, so `front()` shows it came before the
// press.
TEST_F(InputTest, AClickOnAnInactiveWindowActivatesItBeforeThePress) {
  tk::Form& other = t.app.createForm("Form2");
  other.setBounds(0, 0, 100, 100);
  form.onActivate = [&] { events.push_back("activate"); };
  FormWindow otherWindow(other);
  showAndClear();
  ASSERT_TRUE(testing::showActive(otherWindow));
  events.clear();
  QTest::mouseClick(w("Image"), Qt::LeftButton);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "activate");
  EXPECT_EQ(events.back(), "click Image");
}

TEST_F(InputTest, ClosingTheWindowAsksTheToolkit) {
  int closes = 0;
  form.onClose = [&] { ++closes; };
  showAndClear();
  EXPECT_FALSE(window->close());  // Qt's close is refused; the toolkit hides the window
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form.visible());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(t.app.terminated());  // the first form is the main window
}

// An error thrown by the close handler stops the close: the window stays, the application runs on,
// and the error is recorded as one message box.
TEST_F(InputTest, AFailingCloseKeepsTheWindowOpen) {
  tk::Form& main = t.app.mainForm();
  ASSERT_EQ(&main, &form);
  form.onClose = [] { throw tk::Error("Cannot open file \"x\". No such file"); };
  showAndClear();
  window->close();
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(t.app.terminated());
  ASSERT_EQ(t.messages.boxes.size(), 1u);
}

// Exceptions must not travel through Qt's event dispatch, so they have to be caught before they
// get there and turned into message boxes, here one per failing handler and in order.
TEST_F(InputTest, ErrorsInHandlersReachTheMessageService) {
  form["Button1"_control].onClick = [] { throw tk::Error("'x' is not a valid integer value"); };
  form["Edit2"_control].onChange = [] { throw tk::Error("File not found"); };
  showAndClear();
  QTest::mouseClick(w("Button1"), Qt::LeftButton);
  // This click only gives the edit the focus. The change handler throws on the "q" typed next,
  // which makes two boxes in all.
  QTest::mouseClick(w("Edit2"), Qt::LeftButton);
  QTest::keyClick(w("Edit2"), Qt::Key_Q);
  ASSERT_EQ(t.messages.boxes.size(), 2u);
  EXPECT_EQ(t.messages.boxes[0].kind, "error");
  EXPECT_EQ(t.messages.boxes[0].title, "Velloran");
  EXPECT_EQ(t.messages.boxes[0].text, "'x' is not a valid integer value");
  EXPECT_EQ(t.messages.boxes[1].text, "File not found");
  EXPECT_EQ(form["Edit2"_control].text(), "q");  // the text stays; only the handler stopped
}

}  // namespace
}  // namespace velloran::desktop
