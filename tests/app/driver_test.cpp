// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "support/program.h"

namespace fs = std::filesystem;

namespace velloran {
namespace {

// Feeds short scripts to the driver and compares its exit status and printed text, so the wording
// of the output is pinned along with the behaviour. Scripts run through run() in this process,
// against the current directory, or in separate VELLORAN_SCRIPT processes where a test needs two
// drivers, a resource limit or a line-by-line exchange. BundledGame first moves into a fresh copy
// of the bundled characters, and run() finds them there through the current directory. Status 0
// means the script went through, 1 that an expectation failed, 2 that a line stopped it.
struct ScriptRun {
  int status;
  std::string out;
};

// The data folder is read from the current directory at each call, so a BundledGame test plays on
// its own copy without passing a path.
ScriptRun run(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out;
  const int status = RunScript(in, out, DataFolder(std::filesystem::current_path()));
  return {status, out.str()};
}

// Plays in a private copy of the bundled characters, never in the repository.
class BundledGame : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    // The absolute path must be taken before the directory changes below, or it would be resolved
    // inside the play folder. The test's name keeps the tests apart.
    dir_ = fs::absolute("driver_play") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A former run leaves its folder behind, with saved heroes in it; starting from those would
    // change the results.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", dir_ / "Characters", fs::copy_options::recursive);
    fs::current_path(dir_);
  }
  // Without the way back, the next test would build its folder inside this one.
  void TearDown() override { fs::current_path(old_); }
  fs::path old_, dir_;
};

// Comments, blank lines and expectations that hold print nothing, so the output is just the two
// get results. The # inside the typed text is kept as text and does not begin a comment; after
// typing it the check box goes from hidden to visible.
TEST(Driver, GetExpectAndEscapes) {
  const ScriptRun r =
      run("# a comment\n\n"
          "get Form3 left\n"
          "get Form1.Image11 hint\n"
          "expect Form3.CheckBox1 visible 0\n"
          "type Form3.Edit1 a b#\n"
          "expect Form3.CheckBox1 visible 1\n"
          "expect Form3.Edit1 \"a b#\"\n"
          "expect Form3.Edit2 \"\"\n"
          "expect Form3.Edit1 focused 1\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "389\nКамнепад(-7 ЕХ, Растояние - 1,2,3  - 50 Е.М.)\n");
}

// A failed expectation does not stop the script: the get on the next line still prints. With no
// property named, expect and get use the text.
TEST(Driver, AFailedExpectationIsReportedAndGivesStatusOne) {
  const ScriptRun r = run("expect Form1.Label1 Ян\nget Form1.Label1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "FAIL line 1: Form1.Label1.text is \"Имя\", expected \"Ян\"\nИмя\n");
}

TEST(Driver, LinesItCannotUnderstandStopWithStatusTwo) {
  for (const char* line : {"dance Form1", "click Form9.Image1", "click Image1", "tick Form1.Timer1 many",
                           "get Form1.Label1 colour", "release Form1.Image4 nowhere", "clock tomorrow"}) {
    const ScriptRun r = run(std::string("get Form3 top\n") + line + "\nget Form3 left\n");
    // Status 2 sets a line that cannot be read apart from an expectation that failed, which gives
    // 1.
    EXPECT_EQ(r.status, 2) << line;
    // Searching backwards from position 0 makes this a test for a prefix; the rest of the message
    // is left open.
    EXPECT_EQ(r.out.rfind("222\nscript error line 2: ", 0), 0u) << r.out;
  }
}

// What no player can do stops the script at that line.
TEST(Driver, InputNoPlayerCanGiveIsAScriptError) {
  const std::pair<const char*, const char*> rows[] = {
      {"type Form1.HeroAP 9", "Form1.HeroAP is a label: typing goes only into an edit"},
      {"erase Form1.HeroAP", "Form1.HeroAP is a label: erasing goes only into an edit"},
      {"focus Form1.Image1", "Form1.Image1 is a picture, which takes no keyboard focus"},
      {"type Form1.Memo1 x", "Form1.Memo1 is a memo: typing goes only into an edit"},
      {"type Form1.Edit1 x", "Form1.Edit1 is in a hidden window"},
      {"focus Form3.CheckBox1", "Form3.CheckBox1 is hidden"},
      {"key Form1.Image4 Shift", "Form1.Image4 is a picture, which takes no keys"},
      {"release Form1.Image4 inside", "release without a press"},
  };
  for (const auto& [line, why] : rows) {
    const ScriptRun r = run(std::string("get Form3 top\n") + line + "\nget Form3 left\n");
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_EQ(r.out, std::string("222\nscript error line 2: ") + why + "\n") << line;
  }
}

// Every command reads its text by the same rule: as it stands, or quoted with escapes.
TEST(Driver, TypeAndExpectReadTheirTextByOneRule) {
  const ScriptRun r =
      run("type Form3.Edit1 C:\\x\n"
          "expect Form3.Edit1 C:\\x\n"
          "expect Form3.Edit1 text \"C:\\\\x\"\n"
          "type Form3.Edit2 \"a\\\"b\\\\ \"\n"
          "expect Form3.Edit2 a\"b\\ \n"
          "key Form3.Edit2 \"#\"\n"
          "expect Form3.CheckBox1 visible 1\n"
          "expect Form3.Edit2 \"\\\"\"\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.out, "FAIL line 8: Form3.Edit2.text is \"a\\\"b\\\\ \", expected \"\\\"\"\n");
}

TEST(Driver, AScriptThatIsNotUtf8StopsAtTheLine) {
  // In UTF-8 the byte C2 must be followed by one from 80 to BF; EE is not, so the line is
  // malformed whatever its command says.
  const ScriptRun r = run("get Form3 top\ntype Form3.Edit1 \xC2\xEE\xE8\xED\nget Form3 left\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "222\nscript error line 2: the line is not UTF-8 text (save the script as UTF-8)\n");
}

TEST(Driver, AQuotedTextItCannotReadStopsAtTheLine) {
  // In turn: a quote that is not closed, an escape that is not known, and text after the closing
  // quote.
  for (const char* line : {"type Form3.Edit1 \"open", "expect Form3.Edit1 \"a\\x\"", "key Form3.Edit1 \"a\" b"}) {
    const ScriptRun r = run(std::string("get Form3 top\n") + line + "\n");
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_EQ(r.out.rfind("222\nscript error line 2: ", 0), 0u) << r.out;
  }
}

// The manual names every command the help lists.
TEST(Driver, TheManualNamesEveryCommand) {
  std::ifstream file(fs::path(VELLORAN_SOURCE_DIR) / "data" / "man" / "velloran-script.1");
  const std::string manual{std::istreambuf_iterator<char>(file), {}};
  // A manual that could not be opened reads as empty, and this says so once instead of failing for
  // each command.
  ASSERT_FALSE(manual.empty());
  std::istringstream help(CommandHelp());
  std::set<std::string> words;
  for (std::string line; std::getline(help, line);) {
    // A command stands after exactly two spaces; deeper lines continue the description above them
    // and are skipped.
    if (!line.starts_with("  ") || line[2] == ' ') continue;
    const std::string word = line.substr(2, line.find(' ', 2) - 2);
    words.insert(word);
    // The word must open a .BR line of the manual and be followed by a space, so a mention in
    // running text does not count.
    EXPECT_NE(manual.find("\n.BR " + word + " "), std::string::npos) << word;
  }
  // The game's first and the duel's last: the help was read to its end.
  EXPECT_TRUE(words.count("type") && words.count("wait"));
}

TEST(Driver, ClosingTheMainWindowEndsTheScript) {
  // The get after the close prints nothing: the end of the game ends the script too, with status
  // 0.
  const ScriptRun r = run("close Form3\nget Form3 left\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ended\n");
}

TEST(Driver, PicturesOfTheDesignAndEmptyPictures) {
  const ScriptRun r = run("pixel Form1.Image1 0 0\npixel Form1.Health 0 0\n");
  EXPECT_EQ(r.out, "none\nnone\n");
}

TEST_F(BundledGame, MovementOverADisabledMonsterButtonDrawsTheGauges) {
  const ScriptRun r =
      run("type Form3.Edit1 Воин\n"
          "type Form3.Edit2 Крыса\n"
          "click Form3.Button1\n"
          "expect Form1.Image21 enabled 0\n"
          "pixel Form1.Health 1 1\n"
          "move Form1.Image21\n"
          "pixel Form1.Health 1 1\n"
          "pixel Form1.HealthM 1 1\n");
  // The gauge has no picture until the pointer moves. Moving over the disabled button draws both
  // gauges, though a click there would do nothing.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "none\n#ff0000\n#ff0000\n");
}

TEST_F(BundledGame, AReleaseOverAnotherButtonReachesThePressedOne) {
  // A full click on Image6 takes the hero to 245, as the next test shows. Here he stays at 165 and
  // the log stays empty, so the press was undone without its action.
  const ScriptRun r =
      run("type Form3.Edit1 Воин\n"
          "type Form3.Edit2 Крыса\n"
          "click Form3.Button1\n"
          "press Form1.Image6\n"
          "expect Form1.Press visible 1\n"
          "release Form1.Image5 inside\n"
          "expect Form1.Press visible 0\n"
          "expect Form1.Press left -100\n"
          "expect Form1.Hero left 165\n"
          "expect Form1.Memo1 \"\"\n");
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(BundledGame, AScriptPlaysTheBundledCharactersFromStartToClose) {
  const ScriptRun r =
      run("clock 2026-12-22 10:11:12\n"
          "type Form3.Edit1 Воин\n"
          "type Form3.Edit2 Крыса\n"
          "click Form3.Button1\n"
          "expect Form1 visible 1\n"
          "expect Form3 visible 0\n"
          "expect Form1.Label2 Крыса\n"
          "expect Form1.Image4 visible 1\n"
          "expect Form1.Image42 hint Вылечить(50)\n"
          "click Form1.Image6\n"
          "expect Form1.LastEvent \"Воин подходит к Крысау\"\n"
          "expect Form1.Hero left 245\n"
          "tick Form1.Timer1\n"
          "expect Form1.Image6 visible 1\n"
          "get Form1.Memo1\n"
          "close Form1\n"
          "get Form1.Memo1\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Воин подходит к Крысау\\r\\nКрыса "), std::string::npos) << r.out;
  // "ended" and its line break are six characters. Ending with them also proves that the last get
  // printed nothing.
  EXPECT_EQ(r.out.substr(r.out.size() - 6), "ended\n");
  // The template hero was saved with its stamp and keeps no chronicle.
  EXPECT_FALSE(fs::exists("Characters/Воин/Воин.chr"));
}

// Two real driver processes: the second cannot take the hero the first plays.
TEST_F(BundledGame, ASecondDriverOnTheSameHeroIsRefusedUntilTheFirstEnds) {
  const std::string start = "type Form3.Edit1 Лучник\ntype Form3.Edit2 Крыса\nclick Form3.Button1\n";
  testing::Program first(VELLORAN_SCRIPT);
  first.write(start + "get Form1 visible\n");
  // Waiting for this answer makes sure the first process holds the hero before the second one
  // starts; without it either could win.
  ASSERT_EQ(first.readLine(), "1");
  const testing::ProgramRun second =
      testing::RunProgram(VELLORAN_SCRIPT, {}, start + "get Form3 visible\nget Form1 visible\n");
  EXPECT_EQ(second.out, "error: Герой Лучник уже в игре.\n1\n0\n");
  first.write("close Form1\n");
  EXPECT_EQ(first.readLine(), "ended");
  // The third start comes only after the first process has exited, so the hero must be free by
  // then.
  EXPECT_EQ(first.wait(), 0);
  const testing::ProgramRun third = testing::RunProgram(VELLORAN_SCRIPT, {}, start + "get Form1 visible\n");
  EXPECT_EQ(third.out, "1\n");
}

TEST_F(BundledGame, ASaveUnderAFileSizeLimitFailsWithAnErrorBoxInsteadOfKillingTheDriver) {
  const testing::ProgramRun run = testing::RunProgram(
      VELLORAN_SCRIPT, {},
      "type Form3.Edit1 Лучник\ntype Form3.Edit2 Крыса\nclick Form3.Button1\nget Form3 visible\nget Form1 visible\n",
      [] {
        // An ignored signal stays ignored across exec. The default action would kill the process,
        // so a normal exit below shows that the driver itself deals with the signal.
        std::signal(SIGXFSZ, SIG_DFL);  // as a shell would start it
        // Soft and hard limit are both 64 bytes, less than the character file needs, so its write
        // fails partway.
        const rlimit small{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &small);
      });
  ASSERT_TRUE(WIFEXITED(run.status)) << "killed by signal " << WTERMSIG(run.status);
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  // The early save failed: the start dialog stays, and no battle is shown.
  EXPECT_EQ(run.out, "error: Cannot write file \"Characters/Лучник/Лучник.hed\". File too large\n1\n0\n");
}

TEST_F(BundledGame, AQuestionIsPrintedAndAnsweredFromTheQueuedAnswersOrWithNo) {
  testing::Program game(VELLORAN_SCRIPT);
  game.write("type Form3.Edit1 Волк\ntype Form3.Edit2 Крыса\nclick Form3.Button1\nget Form1 visible\n");
  // The start with its own save must be over before the chronicle is replaced, or the start would
  // fail instead of the close.
  ASSERT_EQ(game.readLine(), "1");
  // A chronicle that cannot be written now: the battle-end save of Волк fails.
  fs::remove("Characters/Волк/Волк.chr");
  // The file had to go first, since a directory cannot be created over it. Opening a directory for
  // writing fails even for a privileged user.
  fs::create_directories("Characters/Волк/Волк.chr");
  game.write(
      "click Form1.Image7\ntick Form1.Timer1\n"
      "close Form1\nexpect Form1 visible 1\n"
      "answer no yes\nclose Form1\nclose Form1\nget Form1 visible\n");
  const std::string failed[] = {"error: Cannot open file \"Characters/Волк/Волк.chr\". Is a directory",
                                "question: Герой не сохранён. Выйти без сохранения?"};
  // Three closes, each trying the save again: the first finds no queued answer and counts as no,
  // the second takes the queued no, the third the yes that ends the game.
  for (int attempt = 0; attempt < 3; ++attempt)
    for (const std::string& line : failed) EXPECT_EQ(game.readLine(), line) << attempt;
  EXPECT_EQ(game.readLine(), "ended");
  game.closeInput();
  EXPECT_EQ(game.wait(), 0);
  EXPECT_EQ(run("answer maybe\n").status, 2);
  EXPECT_EQ(run("answer\n").status, 2);
  const testing::ProgramRun help = testing::RunProgram(VELLORAN_SCRIPT, {"--help"}, "");
  EXPECT_NE(help.out.find("answer yes|no"), std::string::npos);
  EXPECT_NE(help.out.find("\"question: TEXT\""), std::string::npos);
}

}  // namespace
}  // namespace velloran
