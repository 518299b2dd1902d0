// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a script: UTF-8 lines, and one rule for every command's text
// argument.
#include <stdexcept>
#include <string>
#include <string_view>

namespace velloran::script {

// A text argument the rule cannot read.
class BadText : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A text argument, the rest of the line after its command's other words. As it
// stands, to the end of the line, backslashes and all; or, when it begins with
// a double quote, a quoted text that ends with the closing quote at the end of
// the line, in which \r, \n, \\ and \" are the only escapes.
std::string TextArgument(std::string_view rest);

// A value as the driver prints it: \r, \n and \\ escaped.
std::string Escape(std::string_view text);
// The quoted form of a text, which TextArgument reads back as the same text.
std::string Quote(std::string_view text);

}  // namespace velloran::script
