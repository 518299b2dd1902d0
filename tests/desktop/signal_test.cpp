// SPDX-License-Identifier: GPL-3.0-or-later
// The velloran program started as a shell starts it, with the signals it inherits.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/program.h"

namespace velloran::desktop {
namespace {

// The signals a process ignores, from its status in /proc.
unsigned long long IgnoredSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

#ifdef VELLORAN_PROGRAM
TEST(VelloranProgram, IgnoresTheFileSizeLimitSignalFromItsStart) {
  const std::filesystem::path data = std::filesystem::absolute("program_test_data");
  std::filesystem::create_directories(data);
  velloran::testing::Program game(VELLORAN_PROGRAM, {}, [&data] {
    std::signal(SIGXFSZ, SIG_DFL);  // as a shell would start it
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);  // never the player's own folder
    ::setenv("HOME", data.c_str(), 1);
    if (::chdir(data.c_str()) != 0) ::_exit(126);
  });
  const unsigned long long bit = 1ull << (SIGXFSZ - 1);
  bool ignored = false;
  for (int i = 0; i < 500 && !ignored; ++i) {
    ignored = (IgnoredSignals(game.pid()) & bit) != 0;
    if (!ignored) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ignored);
  game.kill();
  std::filesystem::remove_all(data);
}
#endif

}  // namespace
}  // namespace velloran::desktop
