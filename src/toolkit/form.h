// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window of the game and the table its layout is built from.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/name.h"

namespace tk {

class Application;

enum class Border { Dialog, None };

// One row of a window's layout table, like a line of a form file.
struct ControlSpec {
  std::string_view name;
  Kind kind;
  int left, top, width, height;
  const char* text = "";
  const char* hint = "";
  bool visible = true;
  bool enabled = true;
  std::string_view parent = {};   // the group box that holds it
  const char* picture = nullptr;  // a picture of the window's design, by resource name
};

class Form {
 public:
  Form(Application& app, std::string name);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Application& app() const { return app_; }
  const std::string& name() const { return name_; }

  // Client area.
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void setBounds(int left, int top, int width, int height);
  void setLeft(int v) { setBounds(v, top_, width_, height_); }
  void setWidth(int v) { setBounds(left_, top_, v, height_); }

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  Border border = Border::Dialog;
  Font font = WindowFont;

  // Builds controls from a layout table, in its order.
  void build(const std::vector<ControlSpec>& table);
  Control& add(std::string name, Kind kind);
  // The control of a design name; throws tk::Error when the window has none.
  Control& operator[](tk::Name name) const;
  // The control of a name typed by a script, or null.
  Control* find(std::string_view name) const;
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  // Keyboard focus within the window, in tab order.
  std::vector<Control*> tabOrder;
  Control* focused() const { return focused_; }

  bool visible() const { return visible_; }
  // Shows the window, brings it to the front and makes it the active window.
  void show();
  // Hides the window; its hide event runs (errors pass to the caller).
  void hide();
  // A close request: the close event, then the window hides; closing the main
  // window ends the application.
  void close();
  void raise();

  Handler onCreate;
  Handler onActivate;
  Handler onHide;
  Handler onClose;
  // A close request whose close event raised an error: runs after its error
  // box, with the window still open.
  Handler onCloseFailed;
  std::function<void(int)> onKeyDown;
  Handler onMouseMove;

  void addObserver(Observer* observer) { observers_.push_back(observer); }
  void removeObserver(Observer* observer);
  void notify(Control* control, Change what);
  void notifyAppended(Control& control, std::string_view piece);

 private:
  friend class Application;
  void setFocused(Control* c) { focused_ = c; }

  Application& app_;
  std::string name_;
  std::string title_;
  int left_ = 0, top_ = 0, width_ = 100, height_ = 100;
  bool visible_ = false;
  Control* focused_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  // By name, for the rules' look-ups; the names live in the controls.
  std::unordered_map<std::string_view, Control*> byName_;
  std::vector<Observer*> observers_;
};

}  // namespace tk
