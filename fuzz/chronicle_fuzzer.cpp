// SPDX-License-Identifier: GPL-3.0-or-later
// The chronicle reader: every line of a stored chronicle, damaged ones
// included, and the battle marks among them; the file read line by line gives
// the same lines as the text read whole; where its saved battles end.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/chronicle.h"
#include "memory_file.h"
#include "toolkit/cp1251.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"

using namespace velloran;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile file;
  const std::string text = tk::cp1251ToUtf8(fuzz::Bytes(data, size));
  const std::vector<ChronicleLine> lines = ReadChronicleLines(text);
  for (const ChronicleLine& line : lines)
    if (line.problem.empty()) (void)ReadBattleMark(line.text);
  tk::InputFile in(file.hold(fuzz::Bytes(data, size)));
  ChronicleReader reader(in);
  ChronicleLine line;
  std::uint64_t offset = 0;
  std::size_t n = 0;
  while (reader.next(line, offset)) {
    if (n >= lines.size() || line.number != lines[n].number || line.text != lines[n].text ||
        line.problem.empty() != lines[n].problem.empty())
      std::abort();
    ++n;
  }
  if (n != lines.size()) std::abort();
  tk::InputFile again(file.hold(fuzz::Bytes(data, size)));
  const std::uint64_t whole = WholeChronicleLength(again);
  const std::uint64_t saved = SavedChronicleLength(again, CharacterRecord{});
  if (saved > whole || whole > size) std::abort();
  try {
    (void)DecodeChronicle(text);
  } catch (const tk::Error&) {
  }
  return 0;
}
