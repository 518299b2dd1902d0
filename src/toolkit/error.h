// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Errors carry the game's own message; only the application's dispatch catches them.
#include <stdexcept>
#include <string>

namespace tk {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tk
