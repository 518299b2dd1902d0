// SPDX-License-Identifier: GPL-3.0-or-later
#include "forge/character_form.h"

#include "forge/plain_form.h"
#include "toolkit/error.h"
#include "toolkit/integer.h"

namespace forge {
namespace {

using velloran::CharacterValues;
using velloran::PlainPart;
using velloran::RecordLine;
using velloran::RecordLines;

// Line 1 has three spellings: a stamp, a noise code's number, or the line as it stands.
std::vector<KeyRule> Rules() {
  // The flag marks the keys that may be left out. The record's own keys go without it, and
  // ParseCharacter relies on that when it uses their values without a null test.
  std::vector<KeyRule> rules{{"stamp", true}, {"noise", true}, {"line1", true}};
  for (const RecordLine& line : RecordLines)
    if (!line.key.empty()) rules.push_back({line.key});
  return rules;
}

// Line 1 as the plain form shows it: a noise code's number, a stamp whose
// encoding gives the line back, or else the line itself.
std::string LineOneEntry(const std::string& raw) {
  // Noise codes are tried first, then the stamp, and the raw line last. The stamp is offered only
  // when encoding it gives back exactly the same line, so decoding and encoding again loses
  // nothing.
  for (std::size_t i = 0; i < velloran::NoiseCodes.size(); ++i)
    if (raw == velloran::NoiseCodes[i]) return "noise=" + std::to_string(i);
  const std::string stamp = velloran::StampText(raw);
  if (velloran::EncodeDigits(stamp, velloran::StampDigits) == raw) return "stamp=" + stamp;
  return "line1=" + EscapeValue(raw);
}

// The reverse of LineOneEntry. At most one spelling may be given, since two could contradict each
// other.
std::string LineOne(const std::vector<Entry>& entries) {
  if ((Find(entries, "stamp") ? 1 : 0) + (Find(entries, "noise") ? 1 : 0) + (Find(entries, "line1") ? 1 : 0) > 1)
    throw tk::Error("give one of \"stamp\", \"noise\" and \"line1\", not more");
  if (const std::string* stamp = Find(entries, "stamp")) return velloran::EncodeDigits(*stamp, velloran::StampDigits);
  if (const std::string* line1 = Find(entries, "line1")) return UnescapeValue(*line1);
  std::int32_t index = 0;
  if (const std::string* noise = Find(entries, "noise")) {
    // The range test also guards the array access below: "10" and "x" both end in the error.
    if (!tk::tryToInt(*noise, index) || index < 0 || index > 9)
      throw tk::Error("noise: \"" + *noise + "\" is not a number from 0 to 9");
  }
  return std::string(velloran::NoiseCodes[static_cast<std::size_t>(index)]);
}

}  // namespace

CharacterValues ParseCharacter(std::string_view plain) {
  const std::vector<Entry> entries = ParsePlainForm(plain, Rules());
  // These two values pass through UnescapeValue, so a carriage return can be written as an escape
  // and a raw one is refused. The null test is needed because line1 may be absent.
  for (const char* key : {"line1", "name"}) {
    const std::string* value = Find(entries, key);
    if (value && value->find('\r') != std::string::npos)
      throw tk::Error(std::string(key) + ": write a carriage return as \\r");
  }
  CharacterValues values;
  values.lineOne = LineOne(entries);
  for (const RecordLine& line : RecordLines) {
    if (line.key.empty()) continue;
    // Safe to dereference only because ParsePlainForm has already thrown for a missing required
    // key.
    const std::string& value = *Find(entries, line.key);
    if (line.number == 2) {
      values.name = UnescapeValue(value);
    } else if (line.part == PlainPart::First) {
      auto [first, second] = SplitPair(std::string(line.key), value, '/');
      values.value(line.number) = std::move(first);
      values.value(line.number + 1) = std::move(second);
    } else {
      values.value(line.number) = value;
    }
  }
  return values;
}

std::string EncodeCharacter(std::string_view plain) { return velloran::EncodeCharacterValues(ParseCharacter(plain)); }

std::string PlainCharacter(const CharacterValues& values) {
  std::string out = LineOneEntry(values.lineOne) + "\n";
  for (const RecordLine& line : RecordLines) {
    if (line.key.empty()) continue;
    out += std::string(line.key) + "=";
    if (line.number == 2)
      out += EscapeValue(values.name);
    else if (line.part == PlainPart::First)
      out += values.value(line.number) + "/" + values.value(line.number + 1);
    else
      out += values.value(line.number);
    out += "\n";
  }
  return out;
}

// Bytes become lines, lines become values, and values become text; nothing here tests whether a
// value is a number.
std::string DecodeCharacter(std::string_view bytes) {
  return PlainCharacter(velloran::DecodeCharacterValues(velloran::CharacterLinesFromBytes(bytes)));
}

}  // namespace forge
