#include "forge/character_form.h"

#include "files/character_file.h"
#include "files/digit_tables.h"
#include "forge/format_limits.h"
#include "forge/plain_form.h"
#include "toolkit/error.h"
#include "toolkit/integer.h"
#include "toolkit/text.h"

namespace forge {
namespace {

using velloran::CharacterLineTable;
using velloran::EncodeDigits;

// Keys holding a current/maximum pair, and the record line of the first value.
struct PairKey {
  std::string_view key;
  int line;
};
constexpr PairKey PairKeys[] = {{"health", 4},        {"mana", 6},    {"strength", 8},    {"dexterity", 10},
                                {"intelligence", 12}, {"wisdom", 14}, {"experience", 16}, {"potions", 18}};

std::string StampText(std::string_view line) {
  const velloran::DigitTable& t = velloran::StampDigits;
  std::string out;
  for (char c : line) {
    for (std::size_t d = 0; d < 10; ++d)
      if (t.digits[d] == std::string_view(&c, 1)) out += static_cast<char>('0' + d);
    if (t.point == std::string_view(&c, 1)) out += '.';
    if (t.colon == std::string_view(&c, 1)) out += ':';
  }
  return out;
}

// Throws unless the text can stand on the record line and read back the same.
void RequireRecordValue(const std::string& key, int line, const std::string& text) {
  switch (RecordValueFault(line, text)) {
    case ValueFault::None:
      return;
    case ValueFault::NotInteger:
      throw tk::Error(key + ": \"" + text + "\" is not an integer");
    case ValueFault::TooManyDigits:
      throw tk::Error(key + ": \"" + text + "\" has more than the " + std::to_string(RecordLineRange(line).digits) +
                      " digits its line keeps");
    case ValueFault::OutOfRange:
      throw tk::Error(key + ": \"" + text + "\" does not fit 32 bits");
  }
}

// Line 1 as the plain form shows it: a noise code's number, a stamp whose
// encoding gives the line back, or else the line itself.
std::string LineOneEntry(const std::string& raw) {
  for (std::size_t i = 0; i < velloran::NoiseCodes.size(); ++i)
    if (raw == velloran::NoiseCodes[i]) return "noise=" + std::to_string(i);
  const std::string stamp = StampText(raw);
  if (EncodeDigits(stamp, velloran::StampDigits) == raw) return "stamp=" + stamp;
  return "line1=" + EscapeValue(raw);
}

}  // namespace

std::string EncodeCharacter(std::string_view plain) {
  std::vector<KeyRule> rules{{"stamp", true}, {"noise", true}, {"line1", true}, {"name"}, {"gold"}};
  for (const PairKey& k : PairKeys) rules.push_back({k.key});
  const std::vector<Entry> entries = ParsePlainForm(plain, rules);
  if ((Find(entries, "stamp") ? 1 : 0) + (Find(entries, "noise") ? 1 : 0) + (Find(entries, "line1") ? 1 : 0) > 1)
    throw tk::Error("give one of \"stamp\", \"noise\" and \"line1\", not more");

  velloran::CharacterRecord record;
  if (const std::string* stamp = Find(entries, "stamp")) {
    record[0] = EncodeDigits(*stamp, velloran::StampDigits);
  } else if (const std::string* line1 = Find(entries, "line1")) {
    record[0] = UnescapeValue(*line1);
  } else {
    std::int32_t index = 0;
    if (const std::string* noise = Find(entries, "noise")) {
      if (!tk::tryToInt(*noise, index) || index < 0 || index > 9)
        throw tk::Error("noise: \"" + *noise + "\" is not a number from 0 to 9");
    }
    record[0] = std::string(velloran::NoiseCodes[static_cast<std::size_t>(index)]);
  }
  for (const char* key : {"line1", "name"}) {
    const std::string* value = Find(entries, key);
    if (value && value->find('\r') != std::string::npos)
      throw tk::Error(std::string(key) + ": write a carriage return as \\r");
  }
  record[1] = UnescapeValue(*Find(entries, "name"));
  const std::string& gold = *Find(entries, "gold");
  RequireRecordValue("gold", 3, gold);
  record[2] = EncodeDigits(gold, *CharacterLineTable(3));
  for (const PairKey& k : PairKeys) {
    const std::string key(k.key);
    const auto [first, second] = SplitPair(key, *Find(entries, k.key), '/');
    RequireRecordValue(key, k.line, first);
    RequireRecordValue(key, k.line + 1, second);
    record[k.line - 1] = EncodeDigits(first, *CharacterLineTable(k.line));
    record[k.line] = EncodeDigits(second, *CharacterLineTable(k.line + 1));
  }
  std::string text;
  for (const std::string& line : record) text += line + "\r\n";
  return tk::utf8ToCp1251(text);
}

std::string DecodeCharacter(std::string_view bytes) {
  const velloran::CharacterRecord raw = velloran::CharacterLinesFromBytes(bytes);
  const velloran::CharacterRecord value = velloran::DecodedCharacterLines(raw);
  std::string out = LineOneEntry(raw[0]) + "\n";
  out += "name=" + EscapeValue(raw[1]) + "\n";
  out += "gold=" + value[2] + "\n";
  for (const PairKey& k : PairKeys) out += std::string(k.key) + "=" + value[k.line - 1] + "/" + value[k.line] + "\n";
  return out;
}

}  // namespace forge
