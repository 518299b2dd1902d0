// SPDX-License-Identifier: GPL-3.0-or-later
// velloran-workshop as a player starts it, as its own process.
#include "support/program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using velloran::testing::Program;
using velloran::testing::RunProgram;

// Handed to the launcher as the environment set-up for a run. Qt's offscreen platform lets the
// real program open its windows on a machine without a display.
void Offscreen() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::unsetenv("DISPLAY");
}

TEST(WorkshopProgram, AnswersHelpVersionAndAWrongCommandLine) {
  const auto help = RunProgram(VELLORAN_WORKSHOP, {"--help"}, "");
  // The status is in the form used by wait, so the exit code means something only if the program
  // ended by itself. Checking WIFEXITED first makes a crash fail the test.
  EXPECT_TRUE(WIFEXITED(help.status) && WEXITSTATUS(help.status) == 0);
  EXPECT_NE(help.out.find("--data DIR"), std::string::npos) << help.out;
  const auto version = RunProgram(VELLORAN_WORKSHOP, {"--version"}, "");
  // Searching backwards from position 0 can match only at the start, so this means "begins with".
  EXPECT_EQ(version.out.rfind("velloran-workshop ", 0), 0u) << version.out;
  const auto wrong = RunProgram(VELLORAN_WORKSHOP, {"--frobnicate"}, "");
  EXPECT_TRUE(WIFEXITED(wrong.status) && WEXITSTATUS(wrong.status) == 2) << wrong.out;
}

// The Qt variable goes too: an inherited offscreen setting would let the programs start without a
// display.
void NoDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(variable);
}

// The two programs share their start-up, so they refuse alike.
TEST(WorkshopProgram, WithoutADisplayBothProgramsSayWhyAndEndWithStatusOne) {
  const auto workshop = RunProgram(VELLORAN_WORKSHOP, {}, "", NoDisplay);
  const auto game = RunProgram(VELLORAN_PROGRAM, {}, "", NoDisplay);
  for (const auto* run : {&workshop, &game})
    EXPECT_TRUE(WIFEXITED(run->status) && WEXITSTATUS(run->status) == 1) << run->out;
  const std::string said = "не найден графический дисплей (не заданы ни DISPLAY, ни WAYLAND_DISPLAY).\n";
  EXPECT_EQ(workshop.out.rfind("velloran-workshop: " + said, 0), 0u) << workshop.out;
  EXPECT_EQ(game.out.rfind("velloran: " + said, 0), 0u) << game.out;
  // With each program's own name cut off, all the remaining output must be identical, not just the
  // first line.
  EXPECT_EQ(workshop.out.substr(std::string("velloran-workshop: ").size()),
            game.out.substr(std::string("velloran: ").size()));
}

TEST(WorkshopProgram, AFolderThatCannotBeMadeEndsWithStatusOne) {
  const fs::path folder = fs::absolute("workshop-program-file");
  // The temporary stream is closed at the end of this statement, so a plain file already stands
  // where a parent folder is needed.
  std::ofstream(folder) << "x";
  const auto run = RunProgram(VELLORAN_WORKSHOP, {"--data", (folder / "data").string()}, "", Offscreen);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.out;
  EXPECT_NE(run.out.find("Не удалось создать папку данных «" + (folder / "data").string() + "»: это не папка."),
            std::string::npos)
      << run.out;
  fs::remove(folder);
}

TEST(WorkshopProgram, AnEmptyFolderIsFilledLikeTheGamesAndTheWindowStays) {
  const fs::path data = fs::absolute("workshop-program-data");
  // Leftovers from an interrupted run would end the wait below at once.
  fs::remove_all(data);
  Program workshop(VELLORAN_WORKSHOP, {"--data", data.string()}, Offscreen);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls for up to 20 seconds. A timeout is not reported here but shows in the check that
  // follows.
  while (!fs::exists(data / "Characters" / "Крыса" / "Крыса.hed") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(data / "Characters" / "Воин" / "Equipement" / "RightArm" / "Меч.wep"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs and its process id once it has
  // ended.
  EXPECT_EQ(::waitpid(workshop.pid(), &status, WNOHANG), 0) << "the workshop ended by itself";
  workshop.kill();
  fs::remove_all(data);
}

}  // namespace
