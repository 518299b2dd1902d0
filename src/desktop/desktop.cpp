// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <utility>

#include "desktop/text.h"
#include "toolkit/error.h"

namespace velloran::desktop {

namespace {
// Made anyway after this long, should the first window never be drawn.
constexpr int kLatestMs = 250;
// A wait that lets the event loop go idle once, so the drawn window reaches the
// display server before the others are made.
constexpr int kFlushMs = 5;
}  // namespace

Desktop::Desktop(tk::Application& app, Start start) : app_(app) {
  // What the player copies goes where other programs paste from.
  app.onCopy = [](const std::string& text) { QGuiApplication::clipboard()->setText(toQt(text)); };
  for (const auto& form : app.forms()) {
    if (start == Start::Now || form->visible())
      windows_.push_back(std::make_unique<FormWindow>(*form));
    else
      windows_.emplace_back();
  }
  if (start == Start::Now) return;
  // The hidden windows are made right after the first window is on the screen,
  // before the player can have done anything, so starting shows the dialog
  // sooner and nothing else changes. They run their timers from then on; their
  // widgets, native windows and pictures are made when each is first shown, so
  // the dialog alone takes no more memory than it needs.
  waiting_ = true;
  for (const auto& w : windows_) {
    if (w) {
      w->installEventFilter(this);
      break;
    }
  }
  QTimer::singleShot(kLatestMs, this, [this] { createWaiting(); });
}

Desktop::~Desktop() { app_.onCopy = nullptr; }

int Desktop::run() {
  tk::Handler previous = app_.onTerminate;
  app_.onTerminate = [previous] {
    if (previous) previous();
    // The toolkit has decided. quit() would first ask every window to close,
    // and one that refuses (they all leave closing to the toolkit) would
    // cancel it: the game would go on with a sheet window left on screen.
    QCoreApplication::exit(0);
  };
  if (app_.terminated()) return 0;
  return QApplication::exec();
}

bool Desktop::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && waiting_) {
    watched->removeEventFilter(this);
    QTimer::singleShot(kFlushMs, this, [this] { createWaiting(); });
  }
  return false;
}

void Desktop::createWaiting() {
  if (!waiting_) return;
  waiting_ = false;
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (!windows_[i]) windows_[i] = std::make_unique<FormWindow>(*app_.forms()[i], FormWindow::Build::WhenShown);
  for (auto& work : std::exchange(afterFirst_, {})) work();
}

void Desktop::whenFirstDrawn(std::function<void()> work) {
  if (waiting_)
    afterFirst_.push_back(std::move(work));
  else
    work();
}

const std::vector<std::unique_ptr<FormWindow>>& Desktop::windows() {
  createWaiting();
  return windows_;
}

FormWindow* Desktop::made(const tk::Form& form) const {
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (app_.forms()[i].get() == &form) return windows_[i].get();
  return nullptr;
}

FormWindow& Desktop::window(const tk::Form& form) {
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (app_.forms()[i].get() != &form) continue;
    if (!windows_[i]) createWaiting();
    return *windows_[i];
  }
  throw tk::Error("No window for " + form.name());
}

}  // namespace velloran::desktop
