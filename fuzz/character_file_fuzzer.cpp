// SPDX-License-Identifier: GPL-3.0-or-later
// The character file reader: the first 19 lines of a file within the line
// bound, decoded line by line, every value line checked.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "files/character_record.h"
#include "memory_file.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"
#include "toolkit/lines.h"

using namespace velloran;

namespace {

std::vector<std::string> Lines(const std::function<std::vector<std::string>()>& read, std::string& error) {
  try {
    return read();
  } catch (const tk::Error& e) {
    error = e.what();
    return {};
  }
}

bool IsDecimal(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile file;
  const std::string_view bytes = fuzz::Bytes(data, size);
  const std::string& path = file.hold(bytes);
  // The reader on the file reads what the same bytes give in memory.
  std::string fileError, memoryError;
  const auto fromFile = Lines([&] { return tk::readFirstLines(path, 19); }, fileError);
  const auto inMemory = Lines([&] { return tk::firstLines(bytes, 19, tk::MaxLineLength, path); }, memoryError);
  if (fromFile != inMemory || fileError != memoryError) std::abort();
  std::string ignored;
  Lines([&] { return tk::firstLines(bytes, 19, 16, "short bound"); }, ignored);
  if (!fileError.empty()) return 0;

  const CharacterRecord decoded = DecodedCharacterLines(CharacterLinesFromRaw(fromFile));
  if (!decoded[1].empty()) std::abort();
  for (std::size_t line = 3; line <= 19; ++line)
    if (!IsDecimal(decoded[line - 1])) std::abort();  // decoding yields digits and a sign only
  // Every fault is a value line that is no integer, in the file's order, and
  // the check stops at the first.
  const std::vector<ReadFault> faults = RecordValueFaults(decoded, "fuzz.hed", true);
  int last = 0;
  for (const ReadFault& fault : faults) {
    std::int32_t value = 0;
    if (fault.line <= last || fault.line < 3 || fault.line > 19) std::abort();
    if (tk::tryToInt(decoded[static_cast<std::size_t>(fault.line - 1)], value)) std::abort();
    last = fault.line;
  }
  try {
    CheckCharacterValues(decoded, "fuzz.hed", true);
    if (!faults.empty()) std::abort();
  } catch (const tk::Error& e) {
    if (faults.empty() || faults.front().message != e.what()) std::abort();
  }
  return 0;
}
