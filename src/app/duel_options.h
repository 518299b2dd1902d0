// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network duel on the game's command line: --host [PORT] and
// --join [ADDRESS[:PORT] | INVITATION], taken off before the rest is read as
// usual. An invitation line (velloran://join/HOST:PORT/слово-слово-слово-слово)
// alone is a --join: the desktop entry passes a clicked one so.
#include <optional>
#include <string>
#include <vector>

namespace velloran {

enum class DuelRole { Host, Guest };

struct DuelRequest {
  DuelRole role = DuelRole::Host;
  // The host's port as given (empty for the game's own, "0" for any free one),
  // or where the guest joins, ADDRESS[:PORT] (empty: typed in the window).
  std::string where;
  // The code an invitation line gave, as the window shows it ("кот мост гора
  // лес"); empty otherwise. A secret: the window fills it in, nothing logs it.
  std::string code = {};
  // Why an invitation line could not be taken, for the window to say; the
  // address and the code are then left to be typed.
  std::string refusal = {};
};

struct DuelOptions {
  std::optional<DuelRequest> request;
  std::vector<std::string> rest;  // every other argument, in its order
  std::string problem;            // a wrong command line, for the message
};

// --host and --join take a value when the next argument is no option, or as
// --host=PORT and --join=ADDRESS. The value is checked where it is used, in the
// "Сетевой бой" window, which says what is wrong and lets it be typed again.
DuelOptions TakeDuelOptions(const std::vector<std::string>& arguments);

}  // namespace velloran
