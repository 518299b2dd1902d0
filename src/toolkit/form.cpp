// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/form.h"

#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/error.h"

namespace tk {

// Keeps a window's state and its controls, and tells the observers when bounds, title or
// visibility change. A layout table goes through build to add, which stores each control and
// indexes it by name for find and operator[]. show, hide and close move the window between its
// states and run handlers on the way, so an error from a handler leaves the steps after it undone.
Form::Form(Application& app, std::string name) : app_(app), name_(std::move(name)) {}

void Form::setBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  notify(nullptr, Change::Bounds);
}

void Form::setTitle(std::string title) {
  title_ = std::move(title);
  notify(nullptr, Change::Title);
}

Control& Form::add(std::string name, Kind kind) {
  if (find(name)) throw Error("Duplicate control " + name_ + "." + name);
  controls_.push_back(std::make_unique<Control>(*this, std::move(name), kind));
  Control& c = *controls_.back();
  // The key is a view, so it must look at the control's own name; the argument was moved away
  // above.
  byName_.emplace(c.name(), &c);
  if (kind == Kind::Timer) c.setBounds(0, 0, 0, 0);
  return c;
}

void Form::build(const std::vector<ControlSpec>& table) {
  for (const ControlSpec& spec : table) {
    Control& c = add(std::string(spec.name), spec.kind);
    c.setBounds(spec.left, spec.top, spec.width, spec.height);
    c.setText(spec.text ? spec.text : "");
    c.setHint(spec.hint ? spec.hint : "");
    c.setVisible(spec.visible);
    c.setEnabled(spec.enabled);
    // The parent must stand in an earlier row or have been added before, or the look-up throws.
    if (!spec.parent.empty()) c.setParent(&(*this)[tk::Name(spec.parent)]);
    if (spec.picture && app_.pictures)
      c.setPictureLater([library = app_.pictures, name = std::string(spec.picture)] { return library(name); });
  }
}

Control* Form::find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

Control& Form::operator[](tk::Name name) const {
  if (Control* c = find(name)) return *c;
  throw Error("No control " + name_ + "." + name.str());
}

void Form::show() {
  if (!visible_) {
    visible_ = true;
    notify(nullptr, Change::Visible);
  }
  // Focus from an earlier showing is kept; with no control fit for it, it stays null.
  if (!focused_) {
    for (Control* c : tabOrder)
      if (c->showing() && c->enabled()) {
        focused_ = c;
        break;
      }
  }
  raise();
  app_.activate(*this);
}

void Form::hide() {
  if (!visible_) return;
  // Cleared before the handlers run, so a hide called from onHide returns at once.
  visible_ = false;
  notify(nullptr, Change::Visible);
  if (app_.activeForm() == this) app_.deactivate();
  if (onHide) onHide();
}

void Form::close() {
  if (onClose) onClose();  // an error here keeps the window open
  hide();
  if (&app_.mainForm() == this) app_.terminate();
}

void Form::raise() { notify(nullptr, Change::Raise); }

void Form::removeObserver(Observer* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Form::notify(Control* control, Change what) {
  // The loop walks observers_ itself, so changed must not add or remove observers.
  for (Observer* o : observers_) o->changed(control, what);
}

void Form::notifyAppended(Control& control, std::string_view piece) {
  for (Observer* o : observers_) o->appended(control, piece);
}

}  // namespace tk
