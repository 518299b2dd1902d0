// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/control.h"

#include <optional>
#include <utility>

#include "toolkit/application.h"
#include "toolkit/error.h"
#include "toolkit/form.h"
#include "toolkit/lines.h"

namespace tk {

// Holds the state of one control and reports changes to its form. Setters of plain values compare
// first, store, then notify, so setting an equal value is silent and whoever is told reads the new
// value. They do not run onChange; userEdited does the reverse, running onChange without
// notifying. What a picture shows comes from a drawn surface if there is one, else from an image
// that may be made only on demand.
const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Label:
      return "label";
    case Kind::Edit:
      return "edit";
    case Kind::Memo:
      return "memo";
    case Kind::CheckBox:
      return "checkbox";
    case Kind::Button:
      return "button";
    case Kind::GroupBox:
      return "groupbox";
    case Kind::Picture:
      return "picture";
    case Kind::Timer:
      return "timer";
  }
  return "control";
}

bool takesFocus(Kind kind) {
  return kind == Kind::Edit || kind == Kind::Memo || kind == Kind::Button || kind == Kind::CheckBox;
}

Control::Control(Form& form, std::string name, Kind kind) : form_(form), name_(std::move(name)), kind_(kind) {}

void Control::changed(Change what) { form_.notify(this, what); }

void Control::setBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  changed(Change::Bounds);
}

void Control::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  changed(Change::Visible);
}

bool Control::showing() const { return visible_ && (!parent_ || parent_->showing()); }

// Only the control's own enabled flag counts here; a disabled group box does not make its contents
// dead.
bool Control::live() const { return form_.visible() && showing() && enabled_; }

std::string Control::qualifiedName() const { return form_.name() + "." + name_; }

void Control::setEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  // For a timer enabled means running, so it is reported like a change of its interval.
  changed(kind_ == Kind::Timer ? Change::Timer : Change::Enabled);
}

void Control::setHint(std::string hint) {
  if (hint == hint_) return;
  hint_ = std::move(hint);
  changed(Change::Hint);
}

void Control::setText(std::string text) {
  // Done before the comparison: a memo holding "a\r\nb" that is given "a\nb" again counts as
  // unchanged.
  if (kind_ == Kind::Memo) text = normaliseLineBreaks(text);
  if (text == text_) return;
  text_ = std::move(text);
  changed(Change::Text);
}

void Control::append(std::string_view piece) {
  // The text before is always normalised, so it never ends in a lone CR and the
  // piece can be normalised on its own.
  const std::string normalised = kind_ == Kind::Memo ? normaliseLineBreaks(piece) : std::string(piece);
  if (normalised.empty()) return;
  text_ += normalised;
  form_.notifyAppended(*this, normalised);
}

void Control::userEdited(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  if (onChange) onChange();
}

void Control::setChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  changed(Change::Checked);
}

const std::shared_ptr<const Image>& Control::picture() const {
  // The maker is taken out before it is called, so it runs at most once, even when it throws or
  // returns null.
  if (pendingPicture_) picture_ = std::exchange(pendingPicture_, nullptr)();
  return picture_;
}

void Control::setPictureLater(std::function<std::shared_ptr<const Image>()> make) {
  pendingPicture_ = std::move(make);
  picture_.reset();
  // A surface left in place would hide the new picture, since pixel prefers it.
  surface_.reset();
  changed(Change::Picture);
}

void Control::setPicture(std::shared_ptr<const Image> image) {
  // A maker still waiting would replace this image at the next call of picture().
  pendingPicture_ = nullptr;
  picture_ = std::move(image);
  surface_.reset();
  changed(Change::Picture);
}

Image& Control::surface() {
  // The size is fixed here; later setBounds calls leave the surface as it is until a new picture
  // drops it.
  if (!surface_) surface_ = std::make_unique<Image>(width_, height_, 0xFFFFFFFFu);
  return *surface_;
}

void Control::draw(const std::function<void(Canvas&)>& painter) {
  Canvas canvas(surface());
  try {
    painter(canvas);
  } catch (...) {
    changed(Change::Picture);  // what was drawn before the failure stays
    throw;
  }
  changed(Change::Picture);
}

std::optional<Rgb> Control::pixel(int x, int y) const {
  const Image* image = surface_ ? surface_.get() : picture().get();
  // The limits are those of the image, not of the control: at a width of 10, x may be 0 to 9.
  if (!image || x < 0 || y < 0 || x >= image->width || y >= image->height) return std::nullopt;
  return image->rgb(x, y);
}

void Control::setInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  changed(Change::Timer);
}

}  // namespace tk
