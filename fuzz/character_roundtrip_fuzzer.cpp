// SPDX-License-Identifier: GPL-3.0-or-later
// Character records through the forge and back: every record the encoder
// takes decodes to itself, the encoded bytes re-encode to the same bytes, and
// the game's own reader finds the same values in them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/character_record.h"
#include "forge/character_form.h"
#include "forge/plain_form.h"
#include "toolkit/error.h"

namespace {

const char* const Keys[] = {"gold",         "health", "mana",       "strength", "dexterity",
                            "intelligence", "wisdom", "experience", "potions"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Line 1: a noise code or a stamp of the characters the stamp keeps.
  std::string plain;
  if (in.ConsumeBool()) {
    plain = "noise=" + std::to_string(in.ConsumeIntegralInRange(0, 9)) + "\n";
  } else {
    std::string stamp;
    const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, velloran::RecordEncodedPositions);
    for (std::size_t i = 0; i < length; ++i) stamp += "0123456789.:"[in.ConsumeIntegralInRange(0, 11)];
    plain = "stamp=" + stamp + "\n";
    // A short stamp may encode to the very letters of a noise code ("49" is
    // "gq", code 1); the line then reads back as that code, the same bytes.
    const std::string line = velloran::EncodeDigits(stamp, velloran::StampDigits);
    for (std::size_t i = 0; i < velloran::NoiseCodes.size(); ++i)
      if (line == velloran::NoiseCodes[i]) plain = "noise=" + std::to_string(i) + "\n";
  }
  // Any name a line can hold; its plain spelling escapes CR and backslashes.
  std::string name = in.ConsumeRandomLengthString(40);
  for (char& c : name)
    if (c == '\n') c = ' ';
  plain += "name=" + forge::EscapeValue(name) + "\n";
  std::string values[17];
  for (int line = 3; line <= 19; ++line) {
    const velloran::ValueRange range = velloran::RecordLineRange(line);
    values[line - 3] = std::to_string(in.ConsumeIntegralInRange<std::int64_t>(range.min, range.max));
  }
  plain += "gold=" + values[0] + "\n";
  for (int key = 1; key < 9; ++key)
    plain += std::string(Keys[key]) + "=" + values[2 * key - 1] + "/" + values[2 * key] + "\n";

  std::string bytes;
  try {
    bytes = forge::EncodeCharacter(plain);
  } catch (const tk::Error&) {
    return 0;  // a name the file cannot hold
  }
  const std::string decoded = forge::DecodeCharacter(bytes);
  if (decoded != plain) std::abort();
  if (forge::EncodeCharacter(decoded) != bytes) std::abort();
  const velloran::CharacterRecord record =
      velloran::DecodedCharacterLines(velloran::CharacterLinesFromBytes(bytes, "fuzz.hed"));
  for (std::size_t line = 3; line <= 19; ++line)
    if (record[line - 1] != values[line - 3]) std::abort();
  if (velloran::CharacterLinesFromBytes(bytes, "fuzz.hed")[1] != name) std::abort();
  return 0;
}
