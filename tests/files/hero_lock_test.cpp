// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/hero_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "files_fixture.h"
#include "support/as_player.h"
#include "support/child.h"
#include "toolkit/error.h"

namespace velloran {
namespace {

using testing::Child;
using testing::ScratchFolder;

// Checks that a hero can be in play in one game at a time, through a lock on a file in the hero's
// own folder. Each test starts in a scratch folder with one hero folder in it; scratch is a
// member, so it is built before the constructor body makes that relative path. Refusal tries to
// take the lock and turns the outcome into text, HeroInPlay asks without keeping anything, and the
// tests compare the two while a lock is held, moved, dropped or lost with its process.
struct HeroLockTest : ::testing::Test {
  ScratchFolder scratch;
  HeroLockTest() { std::filesystem::create_directories("Characters/Ян"); }
};

// The scratch folder the test plays in.
DataFolder Data() { return DataFolder(std::filesystem::current_path()); }

// The lock LockHero returns is a temporary that dies at the end of its statement, so "taken" also
// means the hero is free again afterwards.
std::string Refusal(std::string_view name) {
  try {
    LockHero(Data(), name);
  } catch (const tk::Error& e) {
    return e.what();
  }
  return "taken";
}

TEST_F(HeroLockTest, AnotherProcessPlayingTheHeroIsRefusedUntilItDies) {
  Child game([] {
    static HeroLock lock = LockHero(Data(), "Ян");  // held until the child ends
    return lock.held() ? 0 : 1;
  });
  ASSERT_TRUE(game.ready());
  EXPECT_TRUE(HeroInPlay(Data(), "Ян"));
  EXPECT_EQ(Refusal("Ян"), "Герой Ян уже в игре.");
  EXPECT_EQ(Refusal("ян"), "Герой ян уже в игре.") << "every letter case of the name is one hero";
  EXPECT_TRUE(HeroInPlay(Data(), "Ян")) << "a refusal takes nothing from the game";
  // A killed process runs no destructors, so the release checked below cannot come from the static
  // lock's own clean-up.
  const int status = game.kill();
  EXPECT_TRUE(WIFSIGNALED(status));
  // The system let go of the dead game's lock.
  EXPECT_FALSE(HeroInPlay(Data(), "Ян"));
  EXPECT_EQ(Refusal("Ян"), "taken");
}

TEST_F(HeroLockTest, TheLockFileSitsInTheFolderAsItIsSpelled) {
  EXPECT_EQ(HeroLockFile(Data(), "ян").shown(), std::filesystem::path("Characters/Ян/.Ян.lock"));
  HeroLock lock = LockHero(Data(), "ян");
  EXPECT_TRUE(std::filesystem::exists("Characters/Ян/.Ян.lock"));
  EXPECT_EQ(std::filesystem::file_size("Characters/Ян/.Ян.lock"), 0u);
}

TEST_F(HeroLockTest, TheLockMovesAndIsReleasedWithItsLastOwner) {
  HeroLock first = LockHero(Data(), "Ян");
  EXPECT_TRUE(HeroInPlay(Data(), "Ян")) << "a second lock in this process is refused too";
  EXPECT_EQ(Refusal("Ян"), "Герой Ян уже в игре.");
  HeroLock moved = std::move(first);
  EXPECT_FALSE(first.held());
  EXPECT_TRUE(moved.held());
  EXPECT_TRUE(HeroInPlay(Data(), "Ян"));
  // Assigning an empty lock over a held one must release the held one at once, not at the end of
  // the test.
  moved = HeroLock();
  EXPECT_FALSE(HeroInPlay(Data(), "Ян"));
  {
    HeroLock again = LockHero(Data(), "Ян");
    EXPECT_TRUE(HeroInPlay(Data(), "Ян"));
  }
  EXPECT_FALSE(HeroInPlay(Data(), "Ян"));
}

TEST_F(HeroLockTest, ALockFileMadeEarlierStillLocksInAReadOnlyFolder) {
  VELLORAN_SKIP_AS_ROOT();
  { HeroLock made = LockHero(Data(), "Ян"); }
  // Without write permission no file can be created here, so the lock has to be taken on the file
  // the first lock left behind.
  std::filesystem::permissions("Characters/Ян",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  {
    HeroLock lock = LockHero(Data(), "Ян");
    EXPECT_TRUE(lock.held());
    EXPECT_TRUE(HeroInPlay(Data(), "Ян"));
  }
  std::filesystem::permissions("Characters/Ян", std::filesystem::perms::owner_all);
}

// A FIFO in the lock file's place is never opened: the workshop's list asks
// whether the hero is in play and gets no hang, and the game is refused.
TEST_F(HeroLockTest, AFifoAsTheLockFileIsNeverWaitedOn) {
  ASSERT_EQ(::mkfifo("Characters/Ян/.Ян.lock", 0644), 0);
  ::alarm(20);  // a hang fails the test rather than the suite
  // The two answers differ: the question gets a plain no, while taking the lock is an error.
  EXPECT_FALSE(HeroInPlay(Data(), "Ян"));
  EXPECT_EQ(Refusal("Ян"), "Не удалось открыть \"Characters/Ян/.Ян.lock\": это не обычный файл.");
  ::alarm(0);
}

TEST_F(HeroLockTest, AHeroWithoutAFolderCannotBeLockedAndIsNotInPlay) {
  EXPECT_FALSE(HeroInPlay(Data(), "Новый"));
  EXPECT_EQ(Refusal("Новый"), "Cannot create file \"Characters/Новый/.Новый.lock\". No such file or directory");
  // A refused lock must not leave a new hero folder behind.
  EXPECT_FALSE(std::filesystem::exists("Characters/Новый"));
  EXPECT_THROW(LockHero(Data(), ".."), tk::Error);
}

}  // namespace
}  // namespace velloran
