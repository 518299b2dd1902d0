// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every window of an application shown on the desktop, in the order the game created them.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "desktop/form_window.h"
#include "toolkit/application.h"

namespace velloran::desktop {

class Desktop : public QObject {
 public:
  enum class Start {
    Now,    // every window is made at once
    Shown,  // the windows shown at start first; the hidden ones once the first has been
            // drawn, each built when it is first shown (FormWindow::Build::WhenShown)
  };
  // Must not outlive the application's forms.
  explicit Desktop(tk::Application& app, Start start = Start::Now);
  ~Desktop() override;
  // The window of a form, made now if it was still waiting.
  FormWindow& window(const tk::Form& form);
  const std::vector<std::unique_ptr<FormWindow>>& windows();
  // The window of a form if it has been made yet, else null.
  FormWindow* made(const tk::Form& form) const;
  // Runs the event loop until the toolkit ends the application, whatever
  // windows are still open; returns the loop's exit code.
  int run();
  // Runs once the first window has been drawn (or at once with Start::Now):
  // start-up work the first window does not need.
  void whenFirstDrawn(std::function<void()> work);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createWaiting();

  tk::Application& app_;
  // In the application's order; a hidden form's entry is empty until it is made.
  std::vector<std::unique_ptr<FormWindow>> windows_;
  bool waiting_ = false;
  std::vector<std::function<void()>> afterFirst_;
};

}  // namespace velloran::desktop
