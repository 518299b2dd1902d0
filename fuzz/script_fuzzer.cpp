// SPDX-License-Identifier: GPL-3.0-or-later
// The driver's script reader: a script played against a fresh game on a copy
// of the bundled characters.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "driver.h"
#include "memory_file.h"

namespace {

// A tick count asks for that many turns; a script of a few bytes could ask for
// billions, which is time, not a fault of the reader.
bool AsksForLongRuns(std::string_view script) {
  std::size_t at = 0;
  while ((at = script.find("tick", at)) != std::string_view::npos) {
    at += 4;
    std::size_t digits = 0;
    for (std::size_t i = at; i < script.size() && script[i] != '\n'; ++i)
      if (script[i] >= '0' && script[i] <= '9') ++digits;
    if (digits > 3) return true;
  }
  return false;
}

// A duel opens sockets and waits for a peer: the network's, not the reader's.
bool OpensADuel(std::string_view script) {
  return script.find("host") != std::string_view::npos || script.find("join") != std::string_view::npos;
}

}  // namespace

// The copy of the bundled characters every script plays in.
std::filesystem::path Folder;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "velloran-script-fuzz.XXXXXX").string();
  if (!::mkdtemp(folder.data())) std::abort();
  fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", fs::path(folder) / "Characters",
           fs::copy_options::recursive);
  Folder = folder;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = velloran::fuzz::Bytes(data, size);
  if (AsksForLongRuns(bytes) || OpensADuel(bytes)) return -1;  // kept out of the corpus
  std::istringstream script{std::string(bytes)};
  std::ostringstream out;
  const int status = velloran::RunScript(script, out, velloran::DataFolder(Folder));
  if (status < 0 || status > 2) std::abort();
  return 0;
}
