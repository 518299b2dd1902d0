// SPDX-License-Identifier: GPL-3.0-or-later
// The installed shape of the programs: their command lines, and the game
// starting in a home folder that has never seen it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built programs as child processes and checks what a user would see: exit status, both
// output streams and the files left behind. Start forks, redirects the output into files, executes
// the command and polls it to its end, then hands everything back as a ProgramRun. The fixture
// gives a test an emptied folder named after it, which serves as working directory, home for the
// game and place for the output files.
struct ProgramRun {
  int status = -1;  // exit status; -1 when it was still running and got stopped
  std::string out, err;
};

// A file that cannot be opened yields an empty string, not a failure.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a program with extra environment in `folder`; `running` is polled while it
// runs and stops it (with SIGTERM) when it returns true, or after 20 s.
ProgramRun Start(
    const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
    const fs::path& folder, const std::function<bool()>& running = [] { return false; }) {
  const fs::path out = folder / "out.txt", err = folder / "err.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Mode "w" empties the files, so a second run in the same folder does not show the first one's
    // output.
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
    if (::chdir(folder.c_str()) != 0) _exit(127);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    // execv needs a null-terminated array and takes argv[0] as a path, without searching PATH.
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    // Reached only when execv failed; _exit leaves without running the exit handlers copied from
    // the test process.
    _exit(127);
  }
  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  bool stopped = false;
  // waitpid returns 0 while the child lives and its pid once it is reaped, so after SIGTERM the
  // loop goes on until the child is gone and its output complete.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (!stopped && (running() || std::chrono::steady_clock::now() > deadline)) {
      ::kill(pid, SIGTERM);
      stopped = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A crash also gives -1, since WIFEXITED is false for a death by signal; a program that was
  // stopped gives -1 even if it then exits with 0.
  run.status = !stopped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(out);
  run.err = Slurp(err);
  return run;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::absolute("program-test") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an interrupted earlier run left.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "home");
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing.
    fs::remove_all(folder_, ec);
  }
  std::map<std::string, std::string> Offscreen() const {
    return {{"HOME", (folder_ / "home").string()}, {"XDG_DATA_HOME", ""}, {"QT_QPA_PLATFORM", "offscreen"}};
  }
  fs::path folder_;
};

TEST_F(Program, AnswersHelpVersionAndAWrongCommandLine) {
  const ProgramRun help = Start({VELLORAN_PROGRAM, "--help"}, {}, folder_);
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: velloran [--data DIR]")) << help.out;
  EXPECT_NE(help.out.find("~/.local/share/velloran"), std::string::npos);
  const ProgramRun version = Start({VELLORAN_PROGRAM, "--version"}, {}, folder_);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "velloran " VELLORAN_VERSION "\n");
  const ProgramRun wrong = Start({VELLORAN_PROGRAM, "--fullscreen"}, {}, folder_);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err, "velloran: unrecognized option '--fullscreen'\nTry 'velloran --help' for more information.\n");
  EXPECT_TRUE(fs::is_empty(folder_ / "home")) << "nothing made for a question";
}

TEST_F(Program, FirstStartFillsThePlayersDataFolder) {
  const fs::path characters = folder_ / "home" / ".local" / "share" / "velloran" / "Characters";
  const ProgramRun run =
      Start({VELLORAN_PROGRAM}, Offscreen(), folder_, [&] { return fs::exists(characters / "Крыса"); });
  // A timeout gives -1 too, so the file checks below are what prove the folder was filled.
  EXPECT_EQ(run.status, -1) << "the game was still running: " << run.err;
  for (const char* name : {"Воин", "Лучник", "Маг", "Монах", "Крыса", "Волк", "Гоблин", "Орк", "Дракон"})
    EXPECT_TRUE(fs::exists(characters / name / (std::string(name) + ".hed"))) << name;
  EXPECT_TRUE(fs::exists(characters / "Воин" / "Equipement" / "RightArm" / "Меч.wep"));
}

TEST_F(Program, AFolderThatCannotBeMadeEndsWithStatusOne) {
  // A regular file cannot hold a subfolder, whatever rights the user running the test has.
  std::ofstream(folder_ / "plain-file") << "x";
  const fs::path wanted = folder_ / "plain-file" / "game";
  const ProgramRun run = Start({VELLORAN_PROGRAM, "--data", wanted.string()}, Offscreen(), folder_);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("Не удалось создать папку данных «" + wanted.string() + "»: это не папка."), std::string::npos)
      << run.err;
}

TEST_F(Program, TheDriverPlaysInTheFolderItIsGiven) {
  const fs::path data = folder_ / "data";
  fs::create_directories(data);
  fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", data / "Characters", fs::copy_options::recursive);
  // Start changes into folder_, so the driver finds this script by its bare name.
  std::ofstream(folder_ / "play.txt") << "type Form3.Edit1 Воин\ntype Form3.Edit2 Крыса\nclick Form3.Button1\n"
                                         "expect Form1.Label1 Воин\nexpect Form1.Label2 Крыса\n";
  const ProgramRun run = Start({VELLORAN_SCRIPT, "--data", data.string(), "play.txt"}, {}, folder_);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const ProgramRun missing = Start({VELLORAN_SCRIPT, "--data", (folder_ / "none").string(), "play.txt"}, {}, folder_);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot play in the folder"), std::string::npos) << missing.err;
}

}  // namespace
