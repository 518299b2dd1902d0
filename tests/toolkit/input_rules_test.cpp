// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit takes only the input a player can give, and gives each input to
// the control a player's would reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/control_names.h"
#include "toolkit/application.h"

namespace {

// Drives an Application with simulated mouse and keyboard input and checks which handlers run, in
// what order, and which input is refused. The fixture builds two windows, shows one, and gives the
// controls of the shown one handlers that append a line such as "click Picture" to a shared event
// list. Tests then call the application's input methods and compare that list, the focus or the
// exception text. Message boxes are replaced by a log, so nothing waits for an answer and a test
// can assert that none appeared. Parameterized tables hold the cases that differ only in state and
// outcome.
struct NoBoxes : tk::MessageService {
  std::vector<std::string> log;
  void message(const std::string&, const std::string& text) override { log.push_back(text); }
  void error(const std::string&, const std::string& text) override { log.push_back("E:" + text); }
  bool question(const std::string&, const std::string& text) override {
    log.push_back("Q:" + text);
    // Every question is answered no, after being logged, so code that asks one goes on at once.
    return false;
  }
};

// The declaration order matters: app is constructed from boxes, clock and random, and main and
// other are references to forms that app creates. Members are destroyed in reverse, so the
// application goes before the services it was given. GoogleTest makes a new fixture for each test,
// so no control state carries over.
struct InputRules : ::testing::Test {
  NoBoxes boxes;
  tk::FixedClock clock;
  tk::LinearRandom random;
  tk::Application app{boxes, clock, random};
  tk::Form& main = app.createForm("Main");
  tk::Form& other = app.createForm("Other");
  std::vector<std::string> events;

  InputRules() {
    main.build({
        {"Edit", tk::Kind::Edit, 0, 0, 100, 21},
        {"Caption", tk::Kind::Label, 0, 30, 40, 13, "4"},
        {"Picture", tk::Kind::Picture, 50, 30, 25, 25},
        {"Other", tk::Kind::Picture, 80, 30, 25, 25},
        {"Box", tk::Kind::GroupBox, 0, 60, 31, 31},
        {"Inside", tk::Kind::Label, 5, 10, 20, 13, "5", "", true, true, "Box"},
        {"Memo", tk::Kind::Memo, 0, 100, 100, 50},
        {"Button", tk::Kind::Button, 0, 160, 75, 25},
        {"Timer", tk::Kind::Timer, 0, 0, 0, 0},
    });
    other.build({{"Edit", tk::Kind::Edit, 0, 0, 100, 21}});
    // Memo comes first here though Edit is built first, so showing the window focuses Memo. The
    // focus tests start from that, which is why the first event when typing into Edit is "exit
    // Memo".
    main.tabOrder = {&main["Memo"_control], &main["Edit"_control], &main["Button"_control]};
    for (const auto& c : main.controls()) {
      // The handlers copy this plain pointer, as they run long after the loop variable is gone.
      tk::Control* control = c.get();
      control->onClick = [this, control] { events.push_back("click " + control->name()); };
      control->onMouseDown = [this, control](tk::MouseButton) { events.push_back("down " + control->name()); };
      control->onMouseUp = [this, control](tk::MouseButton) { events.push_back("up " + control->name()); };
      control->onMouseMove = [this, control] { events.push_back("move " + control->name()); };
      control->onEnter = [this, control] { events.push_back("enter " + control->name()); };
      control->onExit = [this, control] { events.push_back("exit " + control->name()); };
      control->onChange = [this, control] { events.push_back("change " + control->name()); };
      control->onKeyPress = [this, control](char32_t) { events.push_back("key " + control->name()); };
    }
    // The window gets its own movement handler so that a movement falling through to it is
    // recorded and not lost.
    main.onMouseMove = [this] { events.push_back("move Main"); };
    main.show();
    // Showing the window moves the focus and so records events; they are dropped to let each test
    // start from an empty list.
    events.clear();
  }
  // A short lookup in the main window for the case tables, whose lambdas receive only the fixture.
  tk::Control& operator()(const char* name) { return ByName(main, name); }
};

using Events = std::vector<std::string>;

// Where a movement over a control goes, by the control's state.
struct MoveCase {
  const char* name;
  const char* control;
  bool hide, disable, hideBox, disableBox;
  const char* reaches;
};

class MouseMovement : public InputRules, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MouseMovement, ReachesTheFirstLiveControlOrTheWindow) {
  const MoveCase& m = GetParam();
  tk::Control& c = ByName(main, m.control);
  if (m.hide) c.hide();
  if (m.disable) c.setEnabled(false);
  if (m.hideBox) main["Box"_control].hide();
  if (m.disableBox) main["Box"_control].setEnabled(false);
  app.mouseMove(c);
  // Comparing the whole list also proves that the movement was delivered once and not to both the
  // control and its parent.
  EXPECT_EQ(events, (Events{std::string("move ") + m.reaches}));
}

// A movement climbs from the control to its parent until it meets one that is live. With Inside
// disabled, it stops at Box; with Box disabled too, it reaches Main. Hiding Box alone also sends
// it to Main, although Inside was never hidden itself. The names become part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(States, MouseMovement,
                         ::testing::Values(MoveCase{"Enabled", "Picture", false, false, false, false, "Picture"},
                                           MoveCase{"Disabled", "Picture", false, true, false, false, "Main"},
                                           MoveCase{"Hidden", "Picture", true, false, false, false, "Main"},
                                           MoveCase{"DisabledInABox", "Inside", false, true, false, false, "Box"},
                                           MoveCase{"InAHiddenBox", "Inside", false, false, true, false, "Main"},
                                           MoveCase{"DisabledInADisabledBox", "Inside", false, true, false, true,
                                                    "Main"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The second window is never shown. Movement there is dropped quietly, whereas typing into the
// same edit is refused with an exception.
TEST_F(InputRules, MovementOverAHiddenWindowGoesNowhere) {
  other["Edit"_control].onMouseMove = [this] { events.push_back("move Other.Edit"); };
  app.mouseMove(other["Edit"_control]);
  app.mouseMove(other);
  EXPECT_TRUE(events.empty());
}

// Input no player can give, refused before any handler runs.
struct RefusedCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and get the
  // fixture as their argument.
  void (*input)(InputRules&);
  const char* message;
};

class Refused : public InputRules, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, ThrowsAndChangesNothing) {
  const RefusedCase& r = GetParam();
  // Taken before the input runs, so the check below compares with the real starting focus whatever
  // the case does.
  tk::Control* focusedBefore = main.focused();
  try {
    r.input(*this);
    ADD_FAILURE() << "accepted";
  } catch (const tk::RefusedInput& e) {
    EXPECT_EQ(std::string(e.what()), r.message);
  }
  // No event means that the refusal came before the focus moved, since moving it would have
  // recorded an exit and an enter. Hiding or disabling the unfocused Edit records nothing either.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(main["Caption"_control].text(), "4");
  EXPECT_EQ(main.focused(), focusedBefore);
  EXPECT_TRUE(boxes.log.empty());
}

// The cases fall into two groups: controls of a kind that never accepts the input, and edits that
// would accept it but are hidden, disabled or in a hidden window. The message names the form and
// control and then the reason, so each case shows which rule refused it.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Refused,
    ::testing::Values(
        RefusedCase{"TypeIntoALabel", [](InputRules& rules) { rules.app.type(rules("Caption"), U'9'); },
                    "Main.Caption is a label: typing goes only into an edit"},
        RefusedCase{"TypeTextIntoALabel",
                    [](InputRules& rules) { rules.app.type(rules("Caption"), std::u32string_view(U"9")); },
                    "Main.Caption is a label: typing goes only into an edit"},
        RefusedCase{"TypeIntoAMemo", [](InputRules& rules) { rules.app.type(rules("Memo"), U'9'); },
                    "Main.Memo is a memo: typing goes only into an edit"},
        RefusedCase{"TypeIntoAButton", [](InputRules& rules) { rules.app.type(rules("Button"), U'9'); },
                    "Main.Button is a button: typing goes only into an edit"},
        RefusedCase{"EraseInALabel", [](InputRules& rules) { rules.app.erase(rules("Caption")); },
                    "Main.Caption is a label: erasing goes only into an edit"},
        RefusedCase{"TypeIntoAHiddenEdit",
                    [](InputRules& rules) {
                      rules("Edit").hide();
                      rules.app.type(rules("Edit"), U'9');
                    },
                    "Main.Edit is hidden"},
        RefusedCase{"EraseInADisabledEdit",
                    [](InputRules& rules) {
                      rules("Edit").setEnabled(false);
                      rules.app.erase(rules("Edit"));
                    },
                    "Main.Edit is disabled"},
        RefusedCase{"TypeIntoAnEditOfAHiddenWindow",
                    [](InputRules& rules) { rules.app.type(rules.other["Edit"_control], U'9'); },
                    "Other.Edit is in a hidden window"},
        RefusedCase{"FocusOntoAPicture", [](InputRules& rules) { rules.app.focus(rules("Picture")); },
                    "Main.Picture is a picture, which takes no keyboard focus"},
        RefusedCase{"FocusOntoALabel", [](InputRules& rules) { rules.app.focus(rules("Caption")); },
                    "Main.Caption is a label, which takes no keyboard focus"},
        RefusedCase{"FocusOntoAFrame", [](InputRules& rules) { rules.app.focus(rules("Box")); },
                    "Main.Box is a groupbox, which takes no keyboard focus"},
        RefusedCase{"FocusOntoATimer", [](InputRules& rules) { rules.app.focus(rules("Timer")); },
                    "Main.Timer is a timer, which takes no keyboard focus"},
        RefusedCase{"FocusOntoAHiddenEdit",
                    [](InputRules& rules) {
                      rules("Edit").hide();
                      rules.app.focus(rules("Edit"));
                    },
                    "Main.Edit is hidden"},
        RefusedCase{"AKeyDownOnAPicture",
                    [](InputRules& rules) { rules.app.keyDown(rules("Picture"), tk::keys::Shift); },
                    "Main.Picture is a picture, which takes no keys"},
        RefusedCase{"AKeyPressOnALabel", [](InputRules& rules) { rules.app.keyPress(rules("Caption"), U'#'); },
                    "Main.Caption is a label, which takes no keys"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Typing moves the focus from Memo to Edit before the key arrives, and the change follows the key.
// The focus is then put on Button to show that erasing brings it back by itself; erasing records a
// change but no key press.
TEST_F(InputRules, TypingAndErasingFocusTheEditFirst) {
  app.type(main["Edit"_control], U'a');
  app.focus(main["Button"_control]);
  app.erase(main["Edit"_control]);
  EXPECT_EQ(events, (Events{"exit Memo", "enter Edit", "key Edit", "change Edit", "exit Edit", "enter Button",
                            "exit Button", "enter Edit", "change Edit"}));
  EXPECT_EQ(main["Edit"_control].text(), "");
}

TEST_F(InputRules, TypingATextStopsWhenAHandlerHidesTheEdit) {
  // This replaces the recording handler of the fixture. After "a" the text does not match yet;
  // after "b" the edit hides itself, so "c" and "d" are not typed. The rest is dropped without an
  // exception, although typing into an edit that is hidden from the start is refused.
  main["Edit"_control].onChange = [&] {
    if (main["Edit"_control].text() == "ab") main["Edit"_control].hide();
  };
  app.type(main["Edit"_control], std::u32string_view(U"abcd"));
  EXPECT_EQ(main["Edit"_control].text(), "ab");
}

// What became of the pressed control before the button came up, and where the pointer is then.
struct ReleaseCase {
  const char* name;
  void (*between)(tk::Control& pressed);
  const char* over;  // the control the pointer is over at the release
  bool inside;
  Events expected;
};

// The control that took the press owns the release: it gets the up event wherever the pointer is
// and whatever happened to it meanwhile. A click needs more, namely a release inside the same
// control while it is still visible and enabled.
class Release : public InputRules, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Release, AlwaysReachesThePressedControl) {
  const ReleaseCase& r = GetParam();
  tk::Control& picture = main["Picture"_control];
  app.mouseDown(picture, tk::MouseButton::Left);
  // The change has to happen between press and release, since a control disabled beforehand would
  // not take the press at all.
  r.between(picture);
  app.mouseUp(ByName(main, r.over), tk::MouseButton::Left, r.inside);
  EXPECT_EQ(events, r.expected);
  // The press must be forgotten even when no click followed, or the next release would go to an
  // old control.
  EXPECT_EQ(app.pressed(), nullptr);
}

// Only the first case ends in a click. In OverAnotherControl the pointer is inside Other, yet
// Other gets neither the up nor a click, because the press began on Picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, Release,
    ::testing::Values(
        ReleaseCase{
            "InsideClicks", [](tk::Control&) {}, "Picture", true, {"down Picture", "up Picture", "click Picture"}},
        ReleaseCase{"Outside", [](tk::Control&) {}, "Picture", false, {"down Picture", "up Picture"}},
        ReleaseCase{"OverAnotherControl", [](tk::Control&) {}, "Other", true, {"down Picture", "up Picture"}},
        ReleaseCase{
            "AfterItWasHidden", [](tk::Control& c) { c.hide(); }, "Picture", true, {"down Picture", "up Picture"}},
        ReleaseCase{"AfterItWasDisabled",
                    [](tk::Control& c) { c.setEnabled(false); },
                    "Picture",
                    true,
                    {"down Picture", "up Picture"}},
        ReleaseCase{"OverAnotherAfterItWasHidden",
                    [](tk::Control& c) { c.hide(); },
                    "Other",
                    false,
                    {"down Picture", "up Picture"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(InputRules, AReleaseWithNothingPressedDoesNothing) {
  main["Picture"_control].setEnabled(false);
  app.mouseDown(main["Picture"_control], tk::MouseButton::Left);  // a press on a disabled control presses nothing
  app.mouseUp(main["Picture"_control], tk::MouseButton::Left, true);
  // The form without a control is tried as well: with nothing pressed it has no target and must
  // not fail.
  app.mouseUp(tk::MouseButton::Left, true);
  EXPECT_TRUE(events.empty());
}

// A picture takes no focus, so clicking it leaves Memo focused, while the button takes it over.
// Clicking a picture is ordinary input; only asking for the focus on it directly is refused.
TEST_F(InputRules, AClickFocusesOnlyWhatTakesTheFocus) {
  app.click(main["Picture"_control]);
  EXPECT_EQ(main.focused(), &main["Memo"_control]);
  app.click(main["Button"_control]);
  EXPECT_EQ(main.focused(), &main["Button"_control]);
}

}  // namespace
