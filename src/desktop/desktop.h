#pragma once
// Every window of an application shown on the desktop, in the order the game created them.
#include <memory>
#include <vector>

#include "desktop/form_window.h"
#include "toolkit/application.h"

namespace velloran::desktop {

class Desktop {
 public:
  // Must not outlive the application's forms.
  explicit Desktop(tk::Application& app);
  FormWindow& window(const tk::Form& form) const;
  // Runs the event loop until the toolkit ends the application, whatever
  // windows are still open; returns the loop's exit code.
  int run();
  const std::vector<std::unique_ptr<FormWindow>>& windows() const { return windows_; }

 private:
  tk::Application& app_;
  std::vector<std::unique_ptr<FormWindow>> windows_;
};

}  // namespace velloran::desktop
