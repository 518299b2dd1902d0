// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A control of a window: every property the game uses, for every kind of control.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/image.h"

namespace tk {

class Form;

enum class Kind { Label, Edit, Memo, CheckBox, Button, GroupBox, Picture, Timer };
const char* kindName(Kind kind);
// The windowed kinds, which can hold the keyboard focus: edits, memos, buttons
// and check boxes. Labels, pictures, frames and timers never do.
bool takesFocus(Kind kind);

enum class MouseButton { Left, Right };

// Virtual-key codes of the keys the game and its driver use.
namespace keys {
constexpr int Enter = 13;
constexpr int Shift = 16;
constexpr int Escape = 27;
constexpr int Space = 32;
}  // namespace keys

enum class Align { Left, Center };

struct Font {
  std::string family;
  int pixelSize = 11;
  bool italic = false;
};
// A window's font until it is given another: the original's dialog font.
inline const Font WindowFont{"MS Sans Serif", 11, false};

// What changed, for the renderers that observe a window.
enum class Change { Bounds, Visible, Enabled, Hint, Text, Checked, Picture, Focus, Timer, Raise, Title };

class Control;
// A renderer of a window: told what changed, never asked.
class Observer {
 public:
  virtual ~Observer() = default;
  // control is null for changes of the window itself.
  virtual void changed(Control* control, Change what) = 0;
  // A memo grew by this normalised piece.
  virtual void appended(Control& control, std::string_view piece) = 0;
};

using Handler = std::function<void()>;

class Control {
 public:
  Control(Form& form, std::string name, Kind kind);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Form& form() const { return form_; }
  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  // A group box that holds this control; positions are then within the box.
  Control* parent() const { return parent_; }
  void setParent(Control* box) { parent_ = box; }

  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void setBounds(int left, int top, int width, int height);
  void setLeft(int v) { setBounds(v, top_, width_, height_); }

  bool visible() const { return visible_; }
  void setVisible(bool v);
  void show() { setVisible(true); }
  void hide() { setVisible(false); }
  // Visible and every group box around it visible too.
  bool showing() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool v);
  // Showing in a shown window and enabled: it takes the mouse and the keys.
  bool live() const;
  // Can gain the keyboard focus now: a windowed kind, and live.
  bool takesFocus() const { return tk::takesFocus(kind_) && live(); }
  // "Form.Control", for messages.
  std::string qualifiedName() const;

  const std::string& hint() const { return hint_; }
  void setHint(std::string hint);
  // Hints can be switched off per control: the text is kept but never shown.
  bool showHint = true;

  // A label's caption, an edit's or memo's text, a check box's or button's caption.
  const std::string& text() const { return text_; }
  // Memos normalise every line break to CR LF.
  void setText(std::string text);
  // Memos only: appends, normalised, at a cost that does not grow with the text.
  void append(std::string_view piece);

  bool checked() const { return checked_; }
  void setChecked(bool v);

  // Pictures: a loaded image, or a drawing surface once something was drawn.
  const std::shared_ptr<const Image>& picture() const;
  void setPicture(std::shared_ptr<const Image> image);
  // A picture made only when first asked for: a window's design pictures are
  // decoded when the window is first made, not all at start.
  void setPictureLater(std::function<std::shared_ptr<const Image>()> make);
  bool hasSurface() const { return surface_ != nullptr; }
  // The drawing surface, created white at the control's size on first use.
  Image& surface();
  // Draws on the surface; renderers are told once the drawing is done.
  void draw(const std::function<void(Canvas&)>& painter);
  // The pixel a player sees: the surface if there is one, else the picture.
  std::optional<Rgb> pixel(int x, int y) const;
  bool transparent = false;

  // Timers: the interval in milliseconds; enabled means running.
  int interval() const { return interval_; }
  void setInterval(int ms);

  // Look: fonts and colours the renderers use; the game never reads them.
  std::optional<Font> font;
  std::optional<Rgb> color;
  Align alignment = Align::Left;
  bool readOnly = false;
  bool wordWrap = false;
  bool scrollBar = false;
  bool autoSize = true;  // labels: shrink-wrap their caption

  // Events. Each runs inside the application's dispatch when a player or a timer
  // causes it; when the game itself causes it, errors pass to the caller.
  Handler onClick;
  std::function<void(MouseButton)> onMouseDown;
  std::function<void(MouseButton)> onMouseUp;
  Handler onMouseMove;
  std::function<void(char32_t)> onKeyPress;
  std::function<void(int)> onKeyDown;
  Handler onChange;
  Handler onEnter;
  Handler onExit;
  Handler onTimer;

  // The renderer's way back in: text edited by the player (runs onChange).
  void userEdited(std::string text);

 private:
  void changed(Change what);

  Form& form_;
  std::string name_;
  Kind kind_;
  Control* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string hint_;
  std::string text_;
  bool checked_ = false;
  mutable std::shared_ptr<const Image> picture_;
  mutable std::function<std::shared_ptr<const Image>()> pendingPicture_;
  std::unique_ptr<Image> surface_;
  int interval_ = 1000;
};

}  // namespace tk
