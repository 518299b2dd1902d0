#include "toolkit/application.h"

#include "toolkit/error.h"

namespace tk {

Application::Application(MessageService& m, Clock& c, Random& r) : messages(m), clock(c), random(r) {}

Form& Application::createForm(std::string name) {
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
  active_ = &form;
  if (form.onActivate) form.onActivate();
}

void Application::terminate() {
  if (terminated_) return;
  terminated_ = true;
  for (Control* t : timers()) t->setEnabled(false);
  if (onTerminate) onTerminate();
}

void Application::showMessage(const std::string& text) { messages.message(title, text); }

void Application::dispatch(const std::function<void()>& handler) {
  if (terminated_) return;
  try {
    handler();
  } catch (const std::exception& e) {
    messages.error(title, e.what());
  } catch (...) {
    messages.error(title, "Unknown error");
  }
}

namespace {
bool live(const Control& c) { return c.form().visible() && c.showing() && c.enabled(); }
}  // namespace

void Application::mouseDown(Control& c, MouseButton button) {
  if (!live(c)) return;
  pressed_ = &c;
  dispatch([&] {
    if (c.onMouseDown) c.onMouseDown(button);
  });
}

void Application::mouseUp(Control& c, MouseButton button, bool inside) {
  Control* pressed = pressed_;
  pressed_ = nullptr;
  if (pressed != &c) return;
  dispatch([&] {
    if (c.onMouseUp) c.onMouseUp(button);
  });
  if (button == MouseButton::Left && inside && live(c)) {
    dispatch([&] {
      if (c.kind() == Kind::CheckBox) c.setChecked(!c.checked());
      if (c.onClick) c.onClick();
    });
  }
}

void Application::click(Control& c) {
  if (!live(c)) return;
  Form& form = c.form();
  if (active_ != &form) dispatch([&] { activate(form); });
  if (c.kind() == Kind::Edit || c.kind() == Kind::Memo || c.kind() == Kind::Button || c.kind() == Kind::CheckBox)
    focus(c);
  mouseDown(c, MouseButton::Left);
  mouseUp(c, MouseButton::Left, true);
}

void Application::toggle(Control& c) { click(c); }

void Application::mouseMove(Control& c) {
  if (!c.form().visible() || !c.showing()) return;
  dispatch([&] {
    if (c.onMouseMove) c.onMouseMove();
  });
}

void Application::mouseMove(Form& form) {
  if (!form.visible()) return;
  dispatch([&] {
    if (form.onMouseMove) form.onMouseMove();
  });
}

void Application::keyDown(Control& c, int key) {
  if (!live(c)) return;
  dispatch([&] {
    if (c.onKeyDown) c.onKeyDown(key);
  });
}

void Application::keyDown(Form& form, int key) {
  if (!form.visible()) return;
  dispatch([&] {
    if (form.onKeyDown) form.onKeyDown(key);
  });
}

void Application::keyPress(Control& c, char32_t ch) {
  if (!live(c)) return;
  dispatch([&] {
    if (c.onKeyPress) c.onKeyPress(ch);
  });
}

void Application::type(Control& edit, char32_t ch) {
  if (!live(edit)) return;
  if (edit.form().focused() != &edit || active_ != &edit.form()) focus(edit);
  keyPress(edit, ch);
  if (edit.readOnly || !live(edit)) return;
  std::string text = edit.text();
  appendUtf8(text, ch);
  dispatch([&] {
    edit.setText(text);
    if (edit.onChange) edit.onChange();
  });
}

void Application::erase(Control& edit) {
  if (!live(edit) || edit.text().empty() || edit.readOnly) return;
  std::string text = edit.text();
  popUtf8(text);
  dispatch([&] {
    edit.setText(text);
    if (edit.onChange) edit.onChange();
  });
}

void Application::focus(Control& c) {
  if (!live(c)) return;
  Form& form = c.form();
  if (active_ != &form) dispatch([&] { activate(form); });
  Control* old = form.focused();
  if (old == &c) return;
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
  dispatch([&] {
    if (timer.onTimer) timer.onTimer();
  });
}

void Application::requestClose(Form& form) {
  if (!form.visible()) return;
  dispatch([&] { form.close(); });
}

std::vector<Control*> Application::timers() const {
  std::vector<Control*> out;
  for (const auto& f : forms_)
    for (const auto& c : f->controls())
      if (c->kind() == Kind::Timer) out.push_back(c.get());
  return out;
}

void appendUtf8(std::string& s, char32_t ch) {
  if (ch < 0x80) {
    s += static_cast<char>(ch);
  } else if (ch < 0x800) {
    s += static_cast<char>(0xC0 | (ch >> 6));
    s += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    s += static_cast<char>(0xE0 | (ch >> 12));
    s += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (ch >> 18));
    s += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

void popUtf8(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace tk
