// SPDX-License-Identifier: GPL-3.0-or-later
// Saving files whole: the one temporary of a replaced file, and appended lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "support/child.h"
#include "support/file_limit.h"
#include "support/kill_at_call.h"
#include "toolkit/atomic_write.h"
#include "toolkit/error.h"
#include "toolkit/folder.h"
#include "toolkit/input_file.h"
#include "toolkit/line_appender.h"
#include "toolkit/temporary_folder.h"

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

// The two kinds of temporary: unnamed where the file system has them, and the
// named one for file systems that have not.
const struct {
  const char* what;
  tk::Temporary kind;
} Kinds[] = {{"unnamed", tk::Temporary::Unnamed}, {"named", tk::Temporary::Named}};

void Save(const fs::path& target, const std::string& bytes, tk::Temporary kind) {
  tk::writeFileAtomically(tk::Folder::open(target.parent_path()), target.filename(), bytes, kind);
}

// A child that saves the file over and over, alternating two contents, until it
// is killed. It says when its first save is done.
pid_t SaveForever(const fs::path& target, const std::string& a, const std::string& b, tk::Temporary kind) {
  return velloran::testing::RepeatUntilKilled([&](long i) { Save(target, i % 2 ? b : a, kind); });
}

TEST_F(FileWrite, AWriteReplacesTheWholeFileAndLeavesNothingElse) {
  const fs::path target = dir / "hero.hed";
  EXPECT_EQ(tk::temporaryFileFor(target), dir / ".hero.hed.tmp");
  for (const auto& k : Kinds) {
    write(target, "old");
    Save(target, std::string("new content ") + k.what, k.kind);
    EXPECT_EQ(read(target), std::string("new content ") + k.what);
    EXPECT_EQ(entries(), std::set<std::string>{"hero.hed"}) << k.what;
  }
  tk::writeFileAtomically(target, "by path");
  EXPECT_EQ(read(target), "by path");
}

TEST_F(FileWrite, KilledAtRandomMomentsTheFileIsOldOrNewWholeAndTheNextSaveLeavesNothingElse) {
  const fs::path target = dir / "hero.hed";
  const std::string a(3 << 20, 'a'), b((2 << 20) + 17, 'b');
  for (const auto& k : Kinds) {
    write(target, "old");
    std::mt19937 random(20261222);
    int midSave = 0;
    for (int kill = 0; kill < 30; ++kill) {
      const pid_t child = SaveForever(target, a, b, k.kind);
      ASSERT_GT(child, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      const std::set<std::string> left = entries();
      midSave += left.count(".hero.hed.tmp") == 1;
      EXPECT_TRUE(left == std::set<std::string>{"hero.hed"} ||
                  left == (std::set<std::string>{"hero.hed", ".hero.hed.tmp"}))
          << k.what << " after kill " << kill << ": " << left.size() << " entries";
      const std::string now = read(target);
      EXPECT_TRUE(now == a || now == b) << k.what << " after kill " << kill << ": " << now.size() << " bytes";
    }
    // A named temporary lives the whole save; an unnamed one has its name only
    // for the instant of the rename (see the next test).
    if (k.kind == tk::Temporary::Named) {
      EXPECT_GT(midSave, 0) << "no kill came in the middle of a save";
    }
    std::printf("  %s temporaries: %d of 30 kills left one\n", k.what, midSave);
    // The next save takes a leftover away and nothing stays.
    Save(target, "last", k.kind);
    EXPECT_EQ(read(target), "last");
    EXPECT_EQ(entries(), std::set<std::string>{"hero.hed"}) << k.what;
  }
}

// Killed as it enters each of its system calls in turn: the file is always
// the old one or the new one, and an unnamed temporary is left at one step
// only, between its naming and the rename.
TEST_F(FileWrite, KilledAtEachStepTheFileIsOldOrNewAndAnUnnamedTemporaryIsNamedForOneStepOnly) {
  const fs::path target = dir / "hero.hed";
  for (const auto& k : Kinds) {
    int stepsLeavingOne = 0, steps = 0;
    for (int n = 1;; ++n) {
      write(target, "old");
      const auto run = velloran::testing::RunKilledAtCall([&] { Save(target, "new", k.kind); }, n);
      if (!run.traced) GTEST_SKIP() << "the system lets no test trace its child";
      const std::string now = read(target);
      EXPECT_TRUE(now == "old" || now == "new") << k.what << " killed at call " << n;
      stepsLeavingOne += fs::exists(dir / ".hero.hed.tmp");
      fs::remove(dir / ".hero.hed.tmp");
      if (!run.killed) {
        EXPECT_EQ(now, "new") << k.what;
        break;
      }
      ++steps;
    }
    EXPECT_GT(steps, 5) << k.what;
    if (k.kind == tk::Temporary::Unnamed) {
      EXPECT_EQ(stepsLeavingOne, 1) << "of " << steps << " steps";
    } else {
      EXPECT_GT(stepsLeavingOne, 1) << "of " << steps << " steps";
    }
  }
}

TEST_F(FileWrite, TwoWritersOfOneFileTakeTurnsAndEveryReaderSeesAWholeFile) {
  const fs::path target = dir / "hero.hed";
  const std::string a(1 << 20, 'a'), b((1 << 20) + 3, 'b');
  for (const auto& k : Kinds) {
    write(target, a);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
      writers[w] = ::fork();
      if (writers[w] == 0) {
        try {
          for (int i = 0; i < 15; ++i) Save(target, (i + w) % 2 ? b : a, k.kind);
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
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << k.what;
    }
    EXPECT_EQ(torn, 0) << k.what;
    const std::string last = read(target);
    EXPECT_TRUE(last == a || last == b) << k.what;
    EXPECT_EQ(entries(), std::set<std::string>{"hero.hed"}) << k.what;
  }
}

TEST_F(FileWrite, OnlyTheTemporarysOwnNameIsRemovedNeverAPlayersFile) {
  const fs::path target = dir / "hero.hed";
  for (const auto& k : Kinds) {
    for (const char* name :
         {".hero.hed.tmp", ".hero.hed.backup", ".hero.hed.a1B2c3", ".hero.hed.note", "hero.hed.tmp", ".other.hed.tmp"})
      write(dir / name, "x");
    Save(target, "new", k.kind);
    EXPECT_EQ(entries(), (std::set<std::string>{"hero.hed", ".hero.hed.backup", ".hero.hed.a1B2c3", ".hero.hed.note",
                                                "hero.hed.tmp", ".other.hed.tmp"}))
        << k.what;
  }
}

// Whatever holds the temporary's name is never opened nor written: a hard
// link to a file elsewhere is a regular file, a killed save's for all the save
// knows, and only its name goes; a symbolic link, a FIFO or a folder the game
// never makes stays as it is, and the save takes the next name.
TEST_F(FileWrite, WhatHoldsTheTemporarysNameIsNeverOpenedOrWritten) {
  const fs::path target = dir / "hero.hed";
  const fs::path temporary = dir / ".hero.hed.tmp";
  const fs::path elsewhere = dir / "elsewhere" / "passwd";
  const struct {
    const char* what;
    std::function<void()> make;
    bool stays;
  } cases[] = {
      {"a symbolic link", [&] { fs::create_symlink(elsewhere, temporary); }, true},
      {"a hard link", [&] { fs::create_hard_link(elsewhere, temporary); }, false},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(temporary.c_str(), 0644), 0); }, true},
      {"a folder", [&] { fs::create_directories(temporary / "inside"); }, true},
  };
  fs::create_directories(elsewhere.parent_path());
  ::alarm(20);  // a hang fails the test rather than the suite
  for (const auto& k : Kinds) {
    for (const auto& c : cases) {
      write(elsewhere, "keep");
      write(target, "old");
      c.make();
      const auto kind = fs::symlink_status(temporary).type();
      Save(target, "new", k.kind);
      EXPECT_EQ(read(target), "new") << k.what << ", " << c.what;
      EXPECT_EQ(read(elsewhere), "keep") << k.what << ", " << c.what;
      EXPECT_EQ(fs::exists(fs::symlink_status(temporary)), c.stays) << k.what << ", " << c.what;
      if (c.stays) {
        EXPECT_EQ(fs::symlink_status(temporary).type(), kind) << k.what << ", " << c.what;
      }
      EXPECT_FALSE(fs::exists(dir / ".hero.hed.tm1")) << k.what << ", " << c.what;
      fs::remove_all(temporary);
    }
  }
  ::alarm(0);
}

// Every name a temporary may have held by something the game never makes: the
// save says so, and the file stays as it was.
TEST_F(FileWrite, WhenEveryTemporarysNameIsHeldTheSaveFailsAndTheFileStays) {
  const fs::path target = dir / "hero.hed";
  const std::vector<fs::path> names = tk::temporaryNamesFor("hero.hed");
  ASSERT_EQ(names.size(), 10u);
  for (const fs::path& name : names) {
    EXPECT_EQ(name.string().size(), std::string(".hero.hed.tmp").size()) << name << ": a longer name would not fit";
    fs::create_directories(dir / name);
  }
  for (const auto& k : Kinds) {
    write(target, "old");
    EXPECT_THROW(Save(target, "new", k.kind), tk::Error) << k.what;
    EXPECT_EQ(read(target), "old") << k.what;
  }
}

// What killed saves left under the temporaries' names goes, if it is a regular
// file; nothing of another kind or another name is touched.
TEST_F(FileWrite, LeftTemporariesAreRemovedAndNothingElse) {
  write(dir / "hero.hed", "record");
  write(dir / ".hero.hed.tmp", "left by a kill");
  write(dir / ".hero.hed.tm4", "left by a kill");
  write(dir / ".hero.hed.backup", "the player's");
  write(dir / ".hero.hed.tmp0", "the player's");
  fs::create_directories(dir / ".hero.hed.tm1");
  ASSERT_EQ(::mkfifo((dir / ".hero.hed.tm2").c_str(), 0644), 0);
  EXPECT_TRUE(tk::removeLeftTemporaries(tk::Folder::open(dir), "hero.hed"));
  EXPECT_EQ(entries(), (std::set<std::string>{"hero.hed", ".hero.hed.backup", ".hero.hed.tmp0", ".hero.hed.tm1",
                                              ".hero.hed.tm2"}));
  EXPECT_TRUE(fs::is_directory(dir / ".hero.hed.tm1"));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / ".hero.hed.tm2")));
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

TEST_F(FileWrite, WhatCannotBeAppendedToIsRefusedOnOpeningAndAFifoNeverHangs) {
  fs::create_directories(dir / "folder.chr");
  write(dir / "target", "keep\r\n");
  fs::create_symlink(dir / "target", dir / "link.chr");
  ASSERT_EQ(::mkfifo((dir / "fifo.chr").c_str(), 0644), 0);
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"folder.chr", "Cannot open file \"" + (dir / "folder.chr").generic_string() + "\". Is a directory"},
      {"link.chr",
       "Cannot open file \"" + (dir / "link.chr").generic_string() + "\". Too many levels of symbolic links"},
      {"fifo.chr", "Не удалось открыть \"" + (dir / "fifo.chr").generic_string() + "\": это не обычный файл."},
  };
  ::alarm(20);
  for (const auto& c : cases) {
    try {
      tk::LineAppender appender(tk::Folder::open(dir), c.name);
      ADD_FAILURE() << c.name;
    } catch (const tk::Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_THROW(tk::LineAppender{dir / c.name}, tk::Error) << c.name;
  }
  ::alarm(0);
  EXPECT_EQ(read(dir / "target"), "keep\r\n");
}

// A chronicle with a second name (a backup made with cp -al) is copied to a
// file of its own before anything is cut or appended: the other name keeps
// every byte.
TEST_F(FileWrite, AFileWithASecondNameGetsACopyOfItsOwnFirst) {
  const fs::path file = dir / "hero.chr";
  fs::create_directories(dir / "backup");
  const fs::path backup = dir / "backup" / "hero.chr";
  write(file, "one\r\ntwo\r\ntorn");
  fs::create_hard_link(file, backup);
  tk::LineAppender appender(tk::Folder::open(dir), "hero.chr");
  appender.keepOnly(10);
  appender.append("three\r\n");
  EXPECT_EQ(read(file), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(read(backup), "one\r\ntwo\r\ntorn");
  EXPECT_EQ(fs::hard_link_count(file), 1u);
  EXPECT_EQ(entries(), (std::set<std::string>{"hero.chr", "backup"}));
  // Taken back, the copy keeps what was kept; the backup is still untouched.
  appender.takeBack();
  EXPECT_EQ(read(file), "one\r\ntwo\r\n");
  EXPECT_EQ(read(backup), "one\r\ntwo\r\ntorn");
  // A file of its own is cut in place.
  const ino_t before = inode(file);
  tk::LineAppender again(tk::Folder::open(dir), "hero.chr");
  again.keepOnly(5);
  EXPECT_EQ(read(file), "one\r\n");
  EXPECT_EQ(inode(file), before);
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

// A folder of the moment is this user's alone, and goes with everything in
// it, a link inside removed and never followed; one moved on goes once, with
// its last holder.
TEST_F(FileWrite, ATemporaryFolderIsPrivateAndGoesWithEverythingInIt) {
  write(dir / "kept", "kept");
  fs::path made;
  {
    std::optional<tk::TemporaryFolder> folder = tk::TemporaryFolder::make(dir, "scratch-");
    ASSERT_TRUE(folder);
    made = folder->path();
    EXPECT_EQ(made.parent_path(), dir);
    EXPECT_EQ(made.filename().string().rfind("scratch-", 0), 0u);
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
    fs::create_directories(made / "a" / "b");
    write(made / "a" / "b" / "c", "c");
    fs::create_directory_symlink(dir, made / "link");
    tk::TemporaryFolder moved = std::move(*folder);
    EXPECT_EQ(moved.path(), made);
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_EQ(read(dir / "kept"), "kept");
  EXPECT_FALSE(tk::TemporaryFolder::make(dir / "missing", "scratch-"));
  EXPECT_EQ(errno, ENOENT);
}

// What a preview reads in place of a file is read like a file; a whole file
// is read within a bound, which its size tells before anything is read.
TEST_F(FileWrite, AFileInMemoryReadsLikeAFileAndAWholeFileIsReadWithinItsBound) {
  tk::InputFile memory = tk::InputFile::inMemory("one\r\ntwo\r\nthree\r\n", tk::FilePath("Characters/Ян/Ян.hed"));
  EXPECT_EQ(memory.path().text(), "Characters/Ян/Ян.hed");
  EXPECT_EQ(memory.size(), 17u);
  EXPECT_EQ(tk::readFirstLines(memory, 2), (std::vector<std::string>{"one", "two"}));
  tk::InputFile empty = tk::InputFile::inMemory("", tk::FilePath("x"));
  EXPECT_EQ(tk::readFileBytes(empty, 0), std::optional<std::string>(""));

  write(dir / "ten", "0123456789");
  for (const auto& [limit, whole] : {std::pair{10u, true}, std::pair{9u, false}, std::pair{100u, true}}) {
    tk::InputFile file(tk::FilePath(dir / "ten"));
    const std::optional<std::string> bytes = tk::readFileBytes(file, limit);
    EXPECT_EQ(bytes.has_value(), whole) << limit;
    if (whole) {
      EXPECT_EQ(*bytes, "0123456789");
    }
  }
  // A file that grows after it was opened is still stopped past the bound.
  tk::InputFile growing(tk::FilePath(dir / "ten"));
  write(dir / "ten", std::string(1000, 'x'));
  EXPECT_FALSE(tk::readFileBytes(growing, 20));
}

}  // namespace
