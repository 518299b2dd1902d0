// Saving files whole: the one temporary of a replaced file, and appended lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "support/child.h"
#include "support/file_limit.h"
#include "toolkit/atomic_write.h"
#include "toolkit/case_fold.h"
#include "toolkit/cp1251.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/line_appender.h"
#include "toolkit/lines.h"
#include "toolkit/paths.h"

namespace fs = std::filesystem;

namespace {

class FileWrite : public ::testing::Test {
 protected:
  FileWrite() {
    dir = fs::absolute("file_write_files") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~FileWrite() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }
  std::string read(const fs::path& path) const { return tk::readFileBytes(path); }
  void write(const fs::path& path, const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
  static ino_t inode(const fs::path& path) {
    struct stat s {};
    ::stat(path.c_str(), &s);
    return s.st_ino;
  }
  fs::path dir;
};

// A child that saves the file over and over, alternating two contents, until it
// is killed. It says when its first save is done.
pid_t SaveForever(const fs::path& target, const std::string& a, const std::string& b) {
  return velloran::testing::RepeatUntilKilled([&](long i) { tk::writeFileAtomically(target, i % 2 ? b : a); });
}

TEST_F(FileWrite, AWriteReplacesTheWholeFileThroughItsOneTemporary) {
  const fs::path target = dir / "hero.hed";
  EXPECT_EQ(tk::temporaryFileFor(target), dir / ".hero.hed.tmp");
  write(target, "old");
  tk::writeFileAtomically(target, "new content");
  EXPECT_EQ(read(target), "new content");
  EXPECT_EQ(entries(), std::set<std::string>{"hero.hed"});
}

TEST_F(FileWrite, KilledAtRandomMomentsTheFileIsOldOrNewWholeAndNoTemporaryPilesUp) {
  const fs::path target = dir / "hero.hed";
  const std::string a(3 << 20, 'a'), b((2 << 20) + 17, 'b');
  write(target, "old");
  std::mt19937 random(20261222);
  int midSave = 0;
  for (int kill = 0; kill < 30; ++kill) {
    const pid_t child = SaveForever(target, a, b);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::set<std::string> left = entries();
    midSave += left.count(".hero.hed.tmp") == 1;
    EXPECT_TRUE(left == std::set<std::string>{"hero.hed"} ||
                left == (std::set<std::string>{"hero.hed", ".hero.hed.tmp"}))
        << "after kill " << kill << ": " << left.size() << " entries";
    const std::string now = read(target);
    EXPECT_TRUE(now == a || now == b) << "after kill " << kill << ": " << now.size() << " bytes";
  }
  EXPECT_GT(midSave, 0) << "no kill came in the middle of a save";
  // The next save takes the leftover over and nothing stays.
  tk::writeFileAtomically(target, "last");
  EXPECT_EQ(read(target), "last");
  EXPECT_EQ(entries(), std::set<std::string>{"hero.hed"});
}

TEST_F(FileWrite, TwoWritersOfOneFileTakeTurnsAndEveryReaderSeesAWholeFile) {
  const fs::path target = dir / "hero.hed";
  const std::string a(1 << 20, 'a'), b((1 << 20) + 3, 'b');
  write(target, a);
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    if (writers[w] == 0) {
      try {
        for (int i = 0; i < 15; ++i) tk::writeFileAtomically(target, (i + w) % 2 ? b : a);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
  }
  int torn = 0;
  for (int i = 0; i < 200; ++i) {
    const std::string now = read(target);
    torn += now != a && now != b;
  }
  for (pid_t w : writers) {
    int status = 0;
    ::waitpid(w, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(torn, 0);
  const std::string last = read(target);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(entries(), std::set<std::string>{"hero.hed"});
}

TEST_F(FileWrite, TemporariesLeftByEarlierVersionsGoWithTheNextSave) {
  const fs::path target = dir / "hero.hed";
  for (const char* name : {".hero.hed.a1B2c3", ".hero.hed.Zx09Qw", ".hero.hed.note", ".hero.hed.a1-2c3",
                           ".other.hed.a1B2c3", "hero.hed.a1B2c3"})
    write(dir / name, "x");
  tk::writeFileAtomically(target, "new");
  EXPECT_EQ(entries(), (std::set<std::string>{"hero.hed", ".hero.hed.note", ".hero.hed.a1-2c3", ".other.hed.a1B2c3",
                                              "hero.hed.a1B2c3"}));
}

TEST_F(FileWrite, ATemporaryThatIsALinkIsNeverFollowed) {
  const fs::path target = dir / "hero.hed";
  write(dir / "elsewhere", "keep");
  fs::create_symlink(dir / "elsewhere", tk::temporaryFileFor(target).full());
  EXPECT_THROW(tk::writeFileAtomically(target, "new"), tk::Error);
  EXPECT_EQ(read(dir / "elsewhere"), "keep");
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(FileWrite, AppendedLinesGoAtTheEndOfTheSameFile) {
  const fs::path file = dir / "hero.chr";
  write(file, "one\r\n");
  const ino_t before = inode(file);
  tk::LineAppender(file).append("two\r\n");
  tk::LineAppender(file).append("three\r\n");
  EXPECT_EQ(read(file), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(inode(file), before) << "the file was rewritten";
}

TEST_F(FileWrite, LinesTornByACrashAreNeverGluedToTheNewOnes) {
  const struct {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"torn inside a line", "one\r\ntw", "one\r\ntw\r\nnew\r\n"},
      {"torn between CR and LF", "one\r", "one\r\nnew\r\n"},
      {"a lone LF ends a line", "one\n", "one\nnew\r\n"},
      {"empty", "", "new\r\n"},
  };
  for (const auto& c : cases) {
    const fs::path file = dir / "hero.chr";
    write(file, c.before);
    tk::LineAppender(file).append("new\r\n");
    EXPECT_EQ(read(file), c.after) << c.what;
  }
}

TEST_F(FileWrite, AMissingFileIsMadeByTheAppendNotByOpening) {
  const fs::path file = dir / "hero.chr";
  {
    tk::LineAppender appender(file);
    EXPECT_FALSE(fs::exists(file));
    appender.append("first\r\n");
  }
  EXPECT_EQ(read(file), "first\r\n");
  EXPECT_THROW(tk::LineAppender(dir / "gone" / "hero.chr").append("x\r\n"), tk::Error);
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(FileWrite, WhatCannotBeAppendedToIsRefusedOnOpening) {
  fs::create_directories(dir / "folder.chr");
  write(dir / "target", "keep\r\n");
  fs::create_symlink(dir / "target", dir / "link.chr");
  for (const char* name : {"folder.chr", "link.chr"}) EXPECT_THROW(tk::LineAppender{dir / name}, tk::Error) << name;
  EXPECT_EQ(read(dir / "target"), "keep\r\n");
}

TEST_F(FileWrite, AnAppendThatFailsMidwayIsTakenBack) {
  const fs::path file = dir / "hero.chr";
  write(file, "one\r\ntw");
  tk::LineAppender appender(file);
  {
    velloran::testing::SmallFileLimit limit(64);
    try {
      appender.append(std::string(4096, 'x') + "\r\n");
      FAIL() << "no error";
    } catch (const tk::Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + file.generic_string() + "\". File too large");
    }
  }
  EXPECT_EQ(read(file), "one\r\ntw");
}

}  // namespace
