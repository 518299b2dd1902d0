// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plain form of a file: `key=value` lines in a fixed order. Blank lines
// and lines starting with "#" are comments.
#include <string>
#include <string_view>
#include <vector>

namespace forge {

struct Entry {
  std::string key;
  std::string value;
};

struct KeyRule {
  std::string_view key;
  bool optional = false;
};

// The entries in the order of the rules. A missing key, an unknown key or a
// key out of order throws tk::Error naming the line.
std::vector<Entry> ParsePlainForm(std::string_view text, const std::vector<KeyRule>& rules);

// The value of a key, or null when an optional key is absent.
const std::string* Find(const std::vector<Entry>& entries, std::string_view key);

// "N/M" and "N-M": two parts around the first separator.
std::pair<std::string, std::string> SplitPair(const std::string& key, const std::string& value, char separator);
// A text's plain-form spelling and back: "\r" stands for a carriage return
// and "\\" for a backslash, so a value ending in CR survives the line form.
// Any other backslash stands for itself, as in forms written before.
std::string EscapeValue(std::string_view text);
std::string UnescapeValue(std::string_view value);

}  // namespace forge
