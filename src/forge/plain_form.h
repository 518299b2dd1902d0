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
// Throws unless the text is a decimal 32-bit integer.
void RequireInteger(const std::string& key, const std::string& text);

}  // namespace forge
