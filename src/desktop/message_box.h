#pragma once
// The game's message boxes as modal Qt message boxes. Their nested event loop
// keeps the timers firing while a box is open.
#include "toolkit/services.h"

namespace velloran::desktop {

class QtMessageService : public tk::MessageService {
 public:
  void message(const std::string& title, const std::string& text) override;
  void error(const std::string& title, const std::string& text) override;
  bool question(const std::string& title, const std::string& text) override;
};

}  // namespace velloran::desktop
