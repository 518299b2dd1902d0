// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/application.h"

#include "toolkit/error.h"
#include "toolkit/utf8.h"

namespace tk {

// Turns what a player or timer does into calls of the controls' and windows' handlers. Input
// methods first check the target, then run each handler in its own dispatch, which shows an error
// box for whatever it throws and lets the caller go on. The larger gestures are built from the
// smaller: click activates, focuses, presses and releases, and type focuses and presses a key
// before changing the text. Any handler may hide or disable the control it was called for, so
// live() is asked again between steps. The active window, the pressed control and the terminated
// flag carry over from one call to the next.
Application::Application(MessageService& m, Clock& c, Random& r) : messages(m), clock(c), random(r) {}

Form& Application::createForm(std::string name) {
  // Each form is held by pointer, so references handed out earlier stay valid when the vector
  // grows.
  forms_.push_back(std::make_unique<Form>(*this, std::move(name)));
  return *forms_.back();
}

Form* Application::findForm(std::string_view name) const {
  for (const auto& f : forms_)
    if (f->name() == name) return f.get();
  return nullptr;
}

Form& Application::form(std::string_view name) const {
  if (Form* f = findForm(name)) return *f;
  throw Error("No window " + std::string(name));
}

void Application::activate(Form& form) {
  if (active_ == &form) return;
  // Set before the handler runs, so a handler that activates the same window again returns at once
  // instead of recursing.
  active_ = &form;
  if (form.onActivate) form.onActivate();
}

void Application::terminate() {
  if (terminated_) return;
  // Set first: a call of terminate from onTerminate returns at once, and dispatch runs no further
  // handlers.
  terminated_ = true;
  for (Control* t : timers()) t->setEnabled(false);
  if (onTerminate) onTerminate();
}

void Application::copy(const std::string& text) {
  clipboard_ = text;
  if (onCopy) onCopy(text);
}

void Application::showMessage(const std::string& text) { messages.message(title, text); }

namespace {

// A control by what the player sees on it: its caption, else its hint's first line.
std::string shownAs(const Control& c) {
  if ((c.kind() == Kind::Button || c.kind() == Kind::CheckBox) && !c.text().empty()) return "\"" + c.text() + "\"";
  // Without a CR, find gives npos and substr takes the whole hint.
  if (!c.hint().empty()) return "\"" + c.hint().substr(0, c.hint().find('\r')) + "\"";
  return c.name();
}

std::string outOfMemory(const Action& action) {
  std::string text = "Не хватает памяти.";
  if (!action.what) return text;
  text += std::string(" Прервано: ") + action.what;
  // A click on a button captioned OK that runs out of memory reads: Не хватает памяти. Прервано:
  // щелчок по "OK".
  if (action.control)
    text += " " + shownAs(*action.control);
  else if (action.form)
    text += " " + (action.form->title().empty() ? action.form->name() : "\"" + action.form->title() + "\"");
  return text + ".";
}

}  // namespace

bool Application::ask(const std::string& text) { return messages.question(title, text); }

bool Application::dispatch(const std::function<void()>& handler) { return dispatch(Action{}, handler); }

bool Application::dispatch(const Action& action, const std::function<void()>& handler) {
  // True means that no error was raised, not that the handler ran; after termination it is
  // skipped.
  if (terminated_) return true;
  try {
    handler();
    return true;
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its catch must come before the general one or the
    // action would go unnamed.
    messages.error(title, outOfMemory(action));
  } catch (const std::exception& e) {
    messages.error(title, e.what());
  } catch (...) {
    messages.error(title, "Неизвестная ошибка.");
  }
  return false;
}

namespace {

[[noreturn]] void refuse(const Control& c, const std::string& why) {
  throw RefusedInput(c.qualifiedName() + " " + why);
}

// Why a control cannot gain the focus now; empty when it can.
std::string focusRefusal(const Control& c) {
  // The first reason that applies is the one reported, so a label in a hidden window is refused
  // for its kind.
  if (!takesFocus(c.kind())) return std::string("is a ") + kindName(c.kind()) + ", which takes no keyboard focus";
  if (!c.form().visible()) return "is in a hidden window";
  if (!c.showing()) return "is hidden";
  if (!c.enabled()) return "is disabled";
  return {};
}

void requireEdit(const Control& c, const char* what) {
  if (c.kind() != Kind::Edit) refuse(c, std::string("is a ") + kindName(c.kind()) + ": " + what + " only into an edit");
  if (const std::string why = focusRefusal(c); !why.empty()) refuse(c, why);
}

}  // namespace

void Application::mouseDown(Control& c, MouseButton button) {
  if (!c.live()) return;
  // Recorded before the handler, so the release still finds the control when onMouseDown throws or
  // hides it.
  pressed_ = &c;
  pressedButton_ = button;
  dispatch({&c, nullptr, "нажатие на"}, [&] {
    if (c.onMouseDown) c.onMouseDown(button);
  });
}

void Application::mouseUp(MouseButton button, bool inside) {
  if (!pressed_ || button != pressedButton_) return;
  Control* pressed = pressed_;
  // Cleared before the handlers run, so a press begun inside one of them is not wiped out
  // afterwards.
  pressed_ = nullptr;
  Control& c = *pressed;
  dispatch({&c, nullptr, "отпускание кнопки над"}, [&] {
    if (c.onMouseUp) c.onMouseUp(button);
  });
  // Checked after onMouseUp, which may have hidden or disabled the control. An error in that
  // handler does not hold back the click.
  if (button == MouseButton::Left && inside && c.live()) {
    dispatch({&c, nullptr, "щелчок по"}, [&] {
      // The box flips before onClick, so the handler reads the new state.
      if (c.kind() == Kind::CheckBox) c.setChecked(!c.checked());
      if (c.onClick) c.onClick();
    });
  }
}

void Application::mouseUp(Control& over, MouseButton button, bool inside) {
  // With A pressed and the release over B, inside becomes false: A gets its mouse up but no click.
  mouseUp(button, inside && &over == pressed_);
}

void Application::click(Control& c) {
  if (!c.live()) return;
  Form& form = c.form();
  if (active_ != &form) dispatch([&] { activate(form); });
  if (takesFocus(c.kind())) focus(c);
  if (!c.live()) return;  // the exit or enter handler hid it
  mouseDown(c, MouseButton::Left);
  mouseUp(c, MouseButton::Left, true);
}

void Application::toggle(Control& c) { click(c); }

void Application::mouseMove(Control& c) {
  if (!c.form().visible()) return;
  // A disabled button in a shown, enabled group box passes the movement to the box. If the box is
  // hidden, nothing in it is showing and the window gets it.
  Control* target = &c;
  while (target && !(target->showing() && target->enabled())) target = target->parent();
  if (!target) return mouseMove(c.form());
  dispatch({target, nullptr, "движение мыши над"}, [&] {
    if (target->onMouseMove) target->onMouseMove();
  });
}

void Application::mouseMove(Form& form) {
  if (!form.visible()) return;
  dispatch({nullptr, &form, "движение мыши над"}, [&] {
    if (form.onMouseMove) form.onMouseMove();
  });
}

void Application::keyDown(Control& c, int key) {
  // The wrong kind throws even when hidden; a control of the right kind that is not live just
  // ignores the key.
  if (!takesFocus(c.kind())) refuse(c, std::string("is a ") + kindName(c.kind()) + ", which takes no keys");
  if (!c.live()) return;
  dispatch({&c, nullptr, "клавиша в"}, [&] {
    if (c.onKeyDown) c.onKeyDown(key);
  });
}

void Application::keyDown(Form& form, int key) {
  if (!form.visible()) return;
  dispatch({nullptr, &form, "клавиша в"}, [&] {
    if (form.onKeyDown) form.onKeyDown(key);
  });
}

void Application::keyPress(Control& c, char32_t ch) {
  if (!takesFocus(c.kind())) refuse(c, std::string("is a ") + kindName(c.kind()) + ", which takes no keys");
  if (!c.live()) return;
  dispatch({&c, nullptr, "клавиша в"}, [&] {
    if (c.onKeyPress) c.onKeyPress(ch);
  });
}

void Application::type(Control& edit, char32_t ch) {
  requireEdit(edit, "typing goes");
  if (edit.form().focused() != &edit || active_ != &edit.form()) focus(edit);
  if (!edit.live()) return;  // the enter handler hid it
  keyPress(edit, ch);
  if (edit.readOnly || !edit.live()) return;
  // Read after the key press, so a change made by onKeyPress is kept: if it sets the text to "x",
  // typing "c" gives "xc".
  std::string text = edit.text();
  appendUtf8(text, ch);
  dispatch({&edit, nullptr, "ввод в"}, [&] {
    edit.setText(text);
    // setText only informs the window, so the change event has to be run here.
    if (edit.onChange) edit.onChange();
  });
}

void Application::type(Control& edit, std::u32string_view text) {
  requireEdit(edit, "typing goes");
  // Focus moves even when the text to type is empty.
  if (edit.form().focused() != &edit || active_ != &edit.form()) focus(edit);
  for (char32_t ch : text) {
    // The call below throws RefusedInput for an edit that is hidden or disabled, so typing has to
    // end quietly before it.
    if (!edit.live()) return;
    type(edit, ch);
  }
}

void Application::erase(Control& edit) {
  requireEdit(edit, "erasing goes");
  if (edit.form().focused() != &edit || active_ != &edit.form()) focus(edit);
  if (!edit.live() || edit.text().empty() || edit.readOnly) return;
  std::string text = edit.text();
  popUtf8(text);
  dispatch({&edit, nullptr, "ввод в"}, [&] {
    edit.setText(text);
    if (edit.onChange) edit.onChange();
  });
}

void Application::focus(Control& c) {
  if (const std::string why = focusRefusal(c); !why.empty()) refuse(c, why);
  Form& form = c.form();
  if (active_ != &form) dispatch([&] { activate(form); });
  if (!c.takesFocus()) return;  // the activation hid it
  // Read after the activation, whose handler may itself have moved the focus.
  Control* old = form.focused();
  if (old == &c) return;
  // Moved before either event, so onExit already sees the new control as the focused one.
  form.setFocused(&c);
  if (old) {
    old->form().notify(old, Change::Focus);
    dispatch([&] {
      if (old->onExit) old->onExit();
    });
  }
  form.notify(&c, Change::Focus);
  dispatch([&] {
    if (c.onEnter) c.onEnter();
  });
}

void Application::tick(Control& timer) {
  if (timer.kind() != Kind::Timer || !timer.enabled() || terminated_) return;
  dispatch({&timer, nullptr, "ход таймера"}, [&] {
    if (timer.onTimer) timer.onTimer();
  });
}

void Application::requestClose(Form& form) {
  if (!form.visible()) return;
  // onCloseFailed runs only after close has thrown and the error box was shown. It gets a dispatch
  // of its own, so a second failure is shown too instead of reaching the caller.
  if (!dispatch({nullptr, nullptr, "закрытие окна"}, [&] { form.close(); }) && form.onCloseFailed)
    dispatch({nullptr, nullptr, "закрытие окна"}, form.onCloseFailed);
}

// Collected afresh on each call, stopped timers included; the forms keep ownership.
std::vector<Control*> Application::timers() const {
  std::vector<Control*> out;
  for (const auto& f : forms_)
    for (const auto& c : f->controls())
      if (c->kind() == Kind::Timer) out.push_back(c.get());
  return out;
}

}  // namespace tk
