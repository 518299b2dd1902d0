// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Qt application on the offscreen platform for the front end's tests, and a
// small game-free world of forms to render.
#include <QApplication>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "desktop/form_window.h"
#include "toolkit/application.h"
#include "toolkit/services.h"

namespace velloran::desktop::testing {

// Creates the application once, on the offscreen platform.
QApplication& qtApp();

struct RecordedBox {
  std::string kind, title, text;
};

class RecordingMessages : public tk::MessageService {
 public:
  std::vector<RecordedBox> boxes;
  void message(const std::string& title, const std::string& text) override {
    boxes.push_back({"message", title, text});
  }
  void error(const std::string& title, const std::string& text) override { boxes.push_back({"error", title, text}); }
  // Answered from the queue; "Нет" when it is empty.
  std::deque<bool> answers;
  bool question(const std::string& title, const std::string& text) override {
    boxes.push_back({"question", title, text});
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
};

// An application with services that need no desktop.
struct TestApp {
  TestApp();
  RecordingMessages messages;
  tk::FixedClock clock;
  tk::LinearRandom random;
  tk::Application app;
};

// Shows the window and waits until the platform has made it the active one.
bool showActive(FormWindow& window);

}  // namespace velloran::desktop::testing
