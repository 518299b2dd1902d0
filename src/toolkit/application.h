#pragma once
// The application: its title, its windows, its services, and the dispatch
// through which every event of a player or a timer enters the game.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/services.h"

namespace tk {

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
  Random& random;
  PictureLibrary pictures;  // may be empty: design pictures are then left out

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

  // The simple modal message box, titled with the application's title.
  void showMessage(const std::string& text);
  // Runs an event's handler; any error it raises goes to the default error box
  // and stops that handler only.
  void dispatch(const std::function<void()>& handler);

  // Input, as a player or the timer gives it. Each runs through the dispatch;
  // hidden or disabled controls ignore mouse and keys.
  void mouseDown(Control& c, MouseButton button);
  // Release after a press; `inside` tells whether the pointer is still over the
  // control. A left press released inside clicks.
  void mouseUp(Control& c, MouseButton button, bool inside);
  // A full left click: activation, focus for edits, press, release, click.
  void click(Control& c);
  void mouseMove(Control& c);
  void mouseMove(Form& form);
  void keyDown(Control& c, int key);
  void keyDown(Form& form, int key);
  void keyPress(Control& c, char32_t ch);
  // Typing into an edit: the key press, then the character appended and the change.
  void type(Control& edit, char32_t ch);
  // Removes the last character of an edit; the change event runs.
  void erase(Control& edit);
  // Moves the keyboard focus: the exit event of the control that loses it, then
  // the enter event of the one that gains it.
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
  Control* pressed_ = nullptr;
};

// Appends a UTF-8 encoded character.
void appendUtf8(std::string& s, char32_t ch);
// Removes the last UTF-8 character.
void popUtf8(std::string& s);

}  // namespace tk
