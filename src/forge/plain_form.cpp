// SPDX-License-Identifier: GPL-3.0-or-later
#include "forge/plain_form.h"

#include "toolkit/error.h"
#include "toolkit/lines.h"

namespace forge {

// Walks the lines and the rules together, with `next` moving only forward. With kind, optional
// attack, optional defence and health, a "defence" line after "kind" passes over attack and leaves
// `next` at health, so a later "attack" is refused.
std::vector<Entry> ParsePlainForm(std::string_view text, const std::vector<KeyRule>& rules) {
  std::vector<Entry> entries;
  std::size_t next = 0;  // the first rule still to be matched
  int number = 0;
  for (std::string_view line : tk::textLines(text)) {
    // Comments and blank lines are counted too, so the number in an error matches the text as
    // given.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) throw tk::Error(where + "expected key=value, got \"" + std::string(line) + "\"");
    const std::string key(line.substr(0, eq));
    // The scan may step over optional rules only; it stops at the first required key that does not
    // match.
    std::size_t rule = next;
    while (rule < rules.size() && rules[rule].key != key && rules[rule].optional) ++rule;
    if (rule == rules.size() || rules[rule].key != key) {
      bool known = false;
      for (const KeyRule& r : rules) known = known || r.key == key;
      if (!known) throw tk::Error(where + "unknown key \"" + key + "\"");
      // A repeated key can end here as well: a second "health" when "mana" is due reports that
      // "mana" was expected.
      if (next < rules.size() && !rules[next].optional)
        throw tk::Error(where + "expected \"" + std::string(rules[next].key) + "\" before \"" + key + "\"");
      throw tk::Error(where + "\"" + key + "\" is out of order or given twice");
    }
    entries.push_back({key, std::string(line.substr(eq + 1))});
    next = rule + 1;
  }
  // Optional rules left over at the end are fine; the first required one is an error.
  for (; next < rules.size(); ++next)
    if (!rules[next].optional) throw tk::Error("missing key \"" + std::string(rules[next].key) + "\"");
  return entries;
}

const std::string* Find(const std::vector<Entry>& entries, std::string_view key) {
  for (const Entry& e : entries)
    if (e.key == key) return &e.value;
  return nullptr;
}

// The search starts at the second character, so "-5-10" splits into "-5" and "10". Either half may
// still hold anything: "3-" gives an empty second part.
std::pair<std::string, std::string> SplitPair(const std::string& key, const std::string& value, char separator) {
  // A minus sign may lead the first number, so look past it.
  const std::size_t at = value.find(separator, value.empty() ? 0 : 1);
  if (at == std::string::npos)
    throw tk::Error(key + ": expected two values separated by \"" + std::string(1, separator) + "\", got \"" + value +
                    "\"");
  return {value.substr(0, at), value.substr(at + 1)};
}

// The backslash has to be escaped as well, or a text holding a backslash and an "r" would come
// back as a carriage return.
std::string EscapeValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// Both characters of a pair are consumed at once, so two backslashes followed by "r" give one
// backslash and a plain "r". A lone backslash at the end is kept.
std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == '\\' || value[i + 1] == 'r')) {
      out += value[i + 1] == 'r' ? '\r' : '\\';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace forge
