// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A design name: a window's control or a sheet's field as the windows spell it.
// Names are constants of the game's vocabulary, so a misspelt one fails to build.
#include <string>
#include <string_view>

namespace tk {

class Name {
 public:
  explicit constexpr Name(std::string_view text) : text_(text) {}
  constexpr std::string_view text() const { return text_; }
  // Where a plain text is wanted: a layout row, a message, the driver.
  constexpr operator std::string_view() const { return text_; }
  std::string str() const { return std::string(text_); }
  constexpr bool empty() const { return text_.empty(); }
  constexpr bool operator==(const Name& other) const { return text_ == other.text_; }
  constexpr bool operator==(std::string_view other) const { return text_ == other; }

 private:
  std::string_view text_;
};

}  // namespace tk
