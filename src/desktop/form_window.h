// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One toolkit window as a real top-level Qt window: a child widget per control,
// kept in step through the toolkit's observer, and the player's mouse, keys,
// focus, activation and close requests sent back into the toolkit's dispatch.
// The toolkit stays the single source of truth; this only mirrors it.
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <string_view>
#include <unordered_map>

#include "toolkit/form.h"

class QTimer;

namespace velloran::desktop {

class FormWindow : public QWidget, private tk::Observer {
 public:
  enum class Build {
    Now,        // every control's widget at once
    WhenShown,  // the timers now; the widgets, the native window and the pictures
                // once the form is first shown (at once when it is shown already)
  };
  // Must not outlive the form.
  explicit FormWindow(tk::Form& form, Build build = Build::Now);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  tk::Form& form() const { return form_; }
  // Whether the controls' widgets have been made.
  bool built() const { return built_; }
  // The widget that shows a control; null for timers, and before the window is built.
  QWidget* widget(const tk::Control& control) const;
  // The Qt timer that drives a timer control; null for other controls.
  QTimer* timer(const tk::Control& control) const;

  // Windows never fire timers faster than this; the slides were designed for it.
  static constexpr int kMinimumTimerInterval = 10;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QWidget* widget = nullptr;
    QTimer* timer = nullptr;
  };

  void changed(tk::Control* control, tk::Change what) override;
  void appended(tk::Control& control, std::string_view piece) override;

  Entry& create(tk::Control& control);
  void buildControls();
  void applyAll(tk::Control& control);
  void applyGeometry();
  void applyBounds(tk::Control& control);
  void applyText(tk::Control& control);
  void applyHint(tk::Control& control);
  void applyPicture(tk::Control& control);
  void applyFocus(tk::Control& control);
  void applyTimer(tk::Control& control);
  void applyFocusPolicies();
  void scrollToEnd(tk::Control& memo);
  Entry* entry(const tk::Control& control);

  tk::Control* controlFor(const QObject* object) const;
  bool mousePress(tk::Control& c, QMouseEvent& e, bool doubleClick);
  // A release in the window, at a point of its client area: the window's own
  // filter sees every one first, wherever Qt delivers it after.
  void mouseRelease(QMouseEvent& e, QPoint where);
  void watchWindow();
  bool mouseMove(tk::Control& c);
  bool keyPress(tk::Control& c, QKeyEvent& e);
  void keyboardClick(tk::Control& c);
  // Text controls need Qt's own handling of the mouse; the rest is ours alone.
  static bool passesMouseOn(const tk::Control& c);

  tk::Form& form_;
  tk::Application& app_;
  std::unordered_map<const tk::Control*, Entry> entries_;
  std::unordered_map<const QObject*, tk::Control*> controls_;
  // A second press of a double click on a picture or label gives no click.
  tk::Control* doubleClicked_ = nullptr;
  QPointer<QWindow> watchedWindow_;
  bool built_ = false;
};

}  // namespace velloran::desktop
