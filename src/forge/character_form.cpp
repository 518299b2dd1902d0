#include "forge/character_form.h"

#include "files/character_file.h"
#include "files/digit_tables.h"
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

}  // namespace

std::string EncodeCharacter(std::string_view plain) {
  std::vector<KeyRule> rules{{"stamp", true}, {"noise", true}, {"name"}, {"gold"}};
  for (const PairKey& k : PairKeys) rules.push_back({k.key});
  const std::vector<Entry> entries = ParsePlainForm(plain, rules);
  if (Find(entries, "stamp") && Find(entries, "noise")) throw tk::Error("give either \"stamp\" or \"noise\", not both");

  velloran::CharacterRecord record;
  if (const std::string* stamp = Find(entries, "stamp")) {
    record[0] = EncodeDigits(*stamp, velloran::StampDigits);
  } else {
    std::int32_t index = 0;
    if (const std::string* noise = Find(entries, "noise")) {
      if (!tk::tryToInt(*noise, index) || index < 0 || index > 9)
        throw tk::Error("noise: \"" + *noise + "\" is not a number from 0 to 9");
    }
    record[0] = std::string(velloran::NoiseCodes[static_cast<std::size_t>(index)]);
  }
  record[1] = *Find(entries, "name");
  if (record[1].find('\r') != std::string::npos) throw tk::Error("name: a line break cannot be part of the name");
  const std::string& gold = *Find(entries, "gold");
  RequireInteger("gold", gold);
  record[2] = EncodeDigits(gold, *CharacterLineTable(3));
  for (const PairKey& k : PairKeys) {
    const std::string key(k.key);
    const auto [first, second] = SplitPair(key, *Find(entries, k.key), '/');
    RequireInteger(key, first);
    RequireInteger(key, second);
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
  std::string out;
  bool noise = false;
  for (std::size_t i = 0; i < velloran::NoiseCodes.size(); ++i) {
    if (raw[0] == velloran::NoiseCodes[i]) {
      out += "noise=" + std::to_string(i) + "\n";
      noise = true;
    }
  }
  if (!noise) out += "stamp=" + StampText(raw[0]) + "\n";
  out += "name=" + raw[1] + "\n";
  out += "gold=" + value[2] + "\n";
  for (const PairKey& k : PairKeys) out += std::string(k.key) + "=" + value[k.line - 1] + "/" + value[k.line] + "\n";
  return out;
}

}  // namespace forge
