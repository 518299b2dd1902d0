// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application: its title, its windows, its services, and the dispatch
// through which every event of a player or a timer enters the game.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/services.h"

namespace tk {

// Input no player can give: typing into a label, focus onto a picture. The
// entry points throw it before anything runs, outside the dispatch, so the
// caller (the driver) learns of its own mistake instead of the game.
class RefusedInput : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What a player or the timer did, for the message that names the action that
// failed when memory ran out.
struct Action {
  const Control* control = nullptr;
  const Form* form = nullptr;
  const char* what = nullptr;  // "щелчок по"
};

// Resolves the pictures of the windows' own design by name.
using PictureLibrary = std::function<std::shared_ptr<const Image>(const std::string& name)>;

class Application {
 public:
  Application(MessageService& messages, Clock& clock, Random& random);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  std::string title;
  MessageService& messages;
  Clock& clock;
  // The program's generator, unless another is in its place.
  RandomSlot random;
  PictureLibrary pictures;  // may be empty: design pictures are then left out
  // What the pictures of the characters may take together (see PictureRequest).
  PictureBudget pictureBudget{GamePictureBudget};

  // The first window created is the main window.
  Form& createForm(std::string name);
  Form& form(std::string_view name) const;
  Form* findForm(std::string_view name) const;
  Form& mainForm() const { return *forms_.front(); }
  const std::vector<std::unique_ptr<Form>>& forms() const { return forms_; }

  Form* activeForm() const { return active_; }
  // Makes the window the active one; its activation event runs when it was not.
  void activate(Form& form);
  // No window is active any more (the active one was hidden).
  void deactivate() { active_ = nullptr; }

  bool terminated() const { return terminated_; }
  void terminate();
  Handler onTerminate;

  // The clipboard: a text the player asked to copy, for the renderer to put
  // where other programs paste from (onCopy); headless, it stays here.
  void copy(const std::string& text);
  const std::string& clipboard() const { return clipboard_; }
  std::function<void(const std::string&)> onCopy;

  // The simple modal message box, titled with the application's title.
  void showMessage(const std::string& text);
  // A yes/no question, titled likewise; true for "Да".
  bool ask(const std::string& text);
  // Runs an event's handler; any error it raises goes to the default error box
  // and stops that handler only. Running out of memory says "Не хватает памяти."
  // and the action. False when the handler raised an error.
  bool dispatch(const std::function<void()>& handler);
  bool dispatch(const Action& action, const std::function<void()>& handler);

  // Input, as a player or the timer gives it. Each runs through the dispatch.
  // Hidden or disabled controls ignore the mouse and keys; input no player can
  // give throws RefusedInput.
  void mouseDown(Control& c, MouseButton button);
  // The mouse button comes up. The release always reaches the pressed control,
  // whatever became of it since the press (hidden, disabled), as a mouse grab
  // does; `inside` tells whether the pointer is over it. A left press released
  // inside a control that is still live clicks. Nothing happens when nothing is
  // pressed, or when another button than the pressed one comes up.
  void mouseUp(MouseButton button, bool inside);
  // The same, with the pointer over `over` (inside) or off it: a release over
  // another control than the pressed one is outside the pressed one.
  void mouseUp(Control& over, MouseButton button, bool inside);
  // The control a mouse button went down on and has not come up from yet.
  Control* pressed() const { return pressed_; }
  // A full left click: activation, focus for controls that take it, press,
  // release, click.
  void click(Control& c);
  // Mouse movement over a control. A hidden or disabled control lets it through
  // to what holds it: its group box, else the window's background.
  void mouseMove(Control& c);
  void mouseMove(Form& form);
  // Keys reach only controls that can hold the keyboard.
  void keyDown(Control& c, int key);
  void keyDown(Form& form, int key);
  void keyPress(Control& c, char32_t ch);
  // Typing into an edit: focus onto it, the key press, then the character
  // appended and the change. Only edits, shown and enabled, take it.
  void type(Control& edit, char32_t ch);
  // Types a whole text; it stops when a handler hides or disables the edit.
  void type(Control& edit, std::u32string_view text);
  // Backspace in an edit: focus onto it, then the last character removed and
  // the change event.
  void erase(Control& edit);
  // Moves the keyboard focus: the exit event of the control that loses it, then
  // the enter event of the one that gains it. Only a control that takes the
  // focus (see takesFocus) can gain it.
  void focus(Control& c);
  void tick(Control& timer);
  void requestClose(Form& form);
  // Toggles a check box and runs its click.
  void toggle(Control& checkBox);

  // Timers, for renderers that drive them.
  std::vector<Control*> timers() const;

 private:
  std::vector<std::unique_ptr<Form>> forms_;
  Form* active_ = nullptr;
  bool terminated_ = false;
  std::string clipboard_;
  Control* pressed_ = nullptr;
  MouseButton pressedButton_ = MouseButton::Left;
};

}  // namespace tk
