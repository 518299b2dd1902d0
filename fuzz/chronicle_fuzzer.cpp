// The chronicle reader: every line of a stored chronicle, damaged ones
// included, and the battle marks among them.
#include <cstdint>

#include "files/chronicle.h"
#include "memory_file.h"
#include "toolkit/atomic_write.h"
#include "toolkit/case_fold.h"
#include "toolkit/cp1251.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/line_appender.h"
#include "toolkit/lines.h"
#include "toolkit/paths.h"

using namespace velloran;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = tk::cp1251ToUtf8(fuzz::Bytes(data, size));
  for (const ChronicleLine& line : ReadChronicleLines(text))
    if (line.problem.empty()) (void)ReadBattleMark(line.text);
  try {
    (void)DecodeChronicle(text);
  } catch (const tk::Error&) {
  }
  return 0;
}
