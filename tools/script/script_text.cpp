// SPDX-License-Identifier: GPL-3.0-or-later
#include "script_text.h"

namespace velloran::script {

// Reads a command's text argument and writes text back in the same escaped form. TextArgument
// takes an unquoted argument verbatim and decodes a quoted one character by character. Quote
// reverses that decoding, borrowing Escape for every character but the double quote, which Escape
// leaves bare.
std::string TextArgument(std::string_view rest) {
  if (rest.empty() || rest.front() != '"') return std::string(rest);
  std::string out;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '"') {
      if (i + 1 != rest.size()) throw BadText("text after the closing quote");
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // Steps onto the character after the backslash; a text that ends there, such as "ab\, leaves
    // the loop and is reported as unclosed.
    if (++i == rest.size()) break;
    switch (rest[i]) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      default:
        throw BadText(std::string("unknown escape \\") + rest[i] + " in a quoted text (\\r \\n \\\\ \\\")");
    }
  }
  throw BadText("a quoted text without its closing quote");
}

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"')
      out += "\\\"";
    else
      out += Escape(std::string_view(&c, 1));
  }
  return out + "\"";
}

}  // namespace velloran::script
