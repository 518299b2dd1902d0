// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Letter case, for names that differ only in it: data made on case-insensitive
// systems keeps working.
#include <optional>
#include <string>
#include <string_view>

namespace tk {

// Lowercases every letter Windows-1251 has in two cases (Latin, Russian and the
// other Cyrillic letters) of a UTF-8 text. Bytes that are no such letter stay.
std::string foldCase(std::string_view utf8);
char32_t foldCase(char32_t letter);

// The one name of a folder's entries, seen one by one, that equals `wanted`
// in any letter case; when two or more do, none of them is the one meant.
class CaseMatch {
 public:
  explicit CaseMatch(std::string_view wanted) : wanted_(foldCase(wanted)) {}
  void see(const std::string& name) {
    if (foldCase(name) != wanted_) return;
    found_ = name;
    ++matches_;
  }
  std::optional<std::string> found() const {
    if (matches_ != 1) return std::nullopt;
    return found_;
  }

 private:
  std::string wanted_;
  std::string found_;
  int matches_ = 0;
};

}  // namespace tk
