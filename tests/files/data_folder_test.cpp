// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "support/file_limit.h"
#include "toolkit/error.h"
#include "toolkit/system_reason.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

// Every entry under a folder: files by their bytes, folders as "/".
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Keys are relative to the root and use forward slashes, as in "Воин/Воин.hed", so the trees
    // of two different folders can be compared with ==.
    const std::string relative = entry.path().lexically_relative(root).generic_string();
    tree[relative] = entry.is_directory() ? "/" : ReadBytes(entry.path());
  }
  return tree;
}

// Gives the text of the tk::Error that the step throws. A step that throws nothing yields "no
// error", which then shows up in the failed comparison; an exception of another type passes
// through and fails the test.
std::string ErrorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const tk::Error& e) {
    return e.what();
  }
  return "no error";
}

// An installed game's data: three characters, one with an item.
fs::path MakeBundled(const fs::path& root) {
  // The files go under Characters, but the root is returned, because PrepareDataFolder takes the
  // folder that holds Characters. This makes 12 entries: Characters itself, 7 for Воин, and 2 each
  // for Крыса and Маг.
  const fs::path characters = root / "Characters";
  WriteBytes(characters / "Воин" / "Воин.hed", "warrior");
  WriteBytes(characters / "Воин" / "Воин.JPG", "portrait");
  WriteBytes(characters / "Воин" / "Equipement" / "RightArm" / "Меч.wep", "sword");
  WriteBytes(characters / "Воин" / "Equipement" / "RightArm" / "Меч.jpg", "sword picture");
  WriteBytes(characters / "Крыса" / "Крыса.hed", "rat");
  WriteBytes(characters / "Маг" / "Маг.hed", "mage");
  return root;
}

// One row of the table below: the two environment values as plain strings, with an empty one
// standing for unset, and the folder they must lead to.
struct FolderCase {
  const char* name;
  const char* xdgDataHome;
  const char* home;
  const char* expected;
};

TEST(PlayerDataFolder, FollowsTheXdgRules) {
  const FolderCase cases[] = {
      {"XdgDataHomeWins", "/data/me", "/home/me", "/data/me/velloran"},
      {"UnsetFallsBackToHome", "", "/home/me", "/home/me/.local/share/velloran"},
      {"RelativeXdgIsIgnored", "data/me", "/home/me", "/home/me/.local/share/velloran"},
      {"XdgWithoutHome", "/data/me", "", "/data/me/velloran"},
  };
  for (const FolderCase& c : cases) EXPECT_EQ(PlayerDataFolder(c.xdgDataHome, c.home), fs::path(c.expected)) << c.name;
  // With neither value there is no folder to fall back on, so the call throws, and the message
  // must point the player to the --data option.
  EXPECT_NE(ErrorOf([] { PlayerDataFolder("", ""); }).find("--data DIR"), std::string::npos);
}

TEST(BundledDataFolder, InstalledBesideTheProgramOrTheSourceTreeOfABuild) {
  // Outside this build tree, whose own link the programs below would find: the
  // system's temporary folder, not the test's (CTest points TMPDIR into the tree).
  std::string pattern = (fs::path("/tmp") / "velloran-bundled-XXXXXX").string();
  // mkdtemp writes the real name over the X's in place, which is why the pattern is a modifiable
  // string and is read only after this call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
  const fs::path root = pattern;
  // Deletes the folder on every way out of the test, including the early return of a failed
  // ASSERT. The error_code form keeps the destructor from throwing.
  struct Removed {
    fs::path folder;
    ~Removed() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } removed{root};
  MakeBundled(root / "usr" / "share" / "velloran");
  MakeBundled(root / "source" / "data");
  fs::create_directories(root / "usr" / "bin");
  fs::create_directories(root / "source" / "build" / "src" / "desktop");
  const fs::path build = root / "source" / "build";
  // Resolved before use, since the temporary folder's path may itself contain a link; the result
  // for the build must equal this resolved path.
  const fs::path sourceData = fs::canonical(root / "source" / "data");
  // The link sits at the top of the build folder while the program is two folders deeper, in
  // src/desktop, so the search has to climb to find it.
  fs::create_directory_symlink(sourceData, build / SourceDataLink);

  // No program file is created anywhere in this test: the answer depends on the path given and on
  // the folders around it.
  EXPECT_EQ(BundledDataFolder(root / "usr" / "bin" / "velloran"), root / "usr" / "share" / "velloran");
  EXPECT_EQ(BundledDataFolder(build / "src" / "desktop" / "velloran"), sourceData);
  // A program elsewhere, without installed data, has none.
  EXPECT_EQ(BundledDataFolder(root / "opt" / "bin" / "velloran"), fs::path());
  // A share folder without characters is not the game's.
  fs::create_directories(root / "opt" / "share" / "velloran");
  EXPECT_EQ(BundledDataFolder(root / "opt" / "bin" / "velloran"), fs::path());
  // Nor a folder of that name that is no link a build made.
  fs::create_directories(root / "opt" / SourceDataLink / "Characters");
  // The folder has the link's name and even holds Characters, yet it is a real directory, so it
  // must be passed over.
  EXPECT_EQ(BundledDataFolder(root / "opt" / "bin" / "velloran"), fs::path());
}

TEST(BundledDataFolder, ThisBuildFindsTheSourceTreesData) {
  const fs::path program = ProgramFile("");
  EXPECT_TRUE(program.is_absolute());
  // Both sides are resolved first, because the data may be reached through the build's link on one
  // side and by its plain path on the other.
  EXPECT_EQ(fs::weakly_canonical(BundledDataFolder(program)), fs::weakly_canonical(VELLORAN_SOURCE_DIR "/data"));
}

TEST(PrepareDataFolder, AFreshFolderIsCreatedAndFilledWhole) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  const fs::path folder = scratch.path() / "home" / ".local" / "share" / "velloran";
  PrepareDataFolder(folder, bundled);
  EXPECT_EQ(Tree(folder / "Characters"), Tree(bundled / "Characters"));
  // One name per line, each ended by LF. Later starts read this list to tell a character the
  // player deleted from one not given yet.
  EXPECT_EQ(ReadBytes(folder / ".given-characters"), "Воин\nКрыса\nМаг\n");
  // The 12 bundled entries plus .given-characters make 13; a leftover temporary folder would raise
  // the count.
  EXPECT_EQ(Tree(folder).size(), Tree(bundled).size() + 1) << "the list beside, and no temporary folder left";
  // A second start finds everything in place and changes nothing.
  const auto filled = Tree(folder);
  PrepareDataFolder(folder, bundled);
  EXPECT_EQ(Tree(folder), filled);
}

TEST(PrepareDataFolder, AddsOnlyTheCharactersThePlayerLacksAndOverwritesNothing) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  const fs::path folder = scratch.path() / "player";
  WriteBytes(folder / "Characters" / "воин" / "воин.hed", "my warrior, level 7");  // other letter case
  WriteBytes(folder / "Characters" / "Крыса" / "Крыса.hed", "my rat");
  // A plain file that bears a character's name also counts as taken: it must neither be replaced
  // nor make the call fail.
  WriteBytes(folder / "Characters" / "Маг", "a file, not a folder");
  fs::create_directories(folder / "Characters" / "Ян");
  PrepareDataFolder(folder, bundled);

  const auto tree = Tree(folder / "Characters");
  EXPECT_EQ(tree.at("воин/воин.hed"), "my warrior, level 7");
  EXPECT_FALSE(tree.contains("Воин")) << "no second warrior beside the player's";
  EXPECT_EQ(tree.at("Крыса/Крыса.hed"), "my rat");
  EXPECT_FALSE(tree.contains("Крыса/Крыса.JPG"));
  EXPECT_EQ(tree.at("Маг"), "a file, not a folder");
  EXPECT_EQ(tree.at("Ян"), "/");
  // Воин, Крыса and Маг are all taken, so nothing is added: воин and its file, Крыса and its file,
  // Маг and Ян make 6.
  EXPECT_EQ(tree.size(), 6u);
}

TEST(PrepareDataFolder, ANewBundledCharacterIsAddedWhole) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  const fs::path folder = scratch.path() / "player";
  WriteBytes(folder / "Characters" / "Крыса" / "Крыса.hed", "my rat");
  WriteBytes(folder / "Characters" / "Маг" / "Маг.hed", "my mage");
  PrepareDataFolder(folder, bundled);
  const auto tree = Tree(folder / "Characters");
  const auto expected = Tree(bundled / "Characters");
  for (const auto& [path, bytes] : expected) {
    // Only Воин is missing from the player's folder, so its whole subtree, the nested Equipement
    // included, must arrive byte for byte.
    if (path.starts_with("Воин")) {
      ASSERT_TRUE(tree.contains(path)) << path;
      EXPECT_EQ(tree.at(path), bytes) << path;
    }
  }
  // Tree(folder) also sees Characters itself and .given-characters, hence two more than the
  // entries under Characters.
  EXPECT_EQ(Tree(folder).size(), tree.size() + 2) << "only Characters and the list beside it";
}

TEST(PrepareDataFolder, UsesACharactersFolderSpelledInAnotherCase) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  const fs::path folder = scratch.path() / "player";
  WriteBytes(folder / "characters" / "Крыса" / "Крыса.hed", "my rat");
  PrepareDataFolder(folder, bundled);
  // On a case-sensitive file system a second folder spelled Characters would split the player's
  // characters between two places.
  EXPECT_FALSE(fs::exists(folder / "Characters"));
  EXPECT_TRUE(fs::exists(folder / "characters" / "Воин" / "Воин.hed"));
  EXPECT_EQ(ReadBytes(folder / "characters" / "Крыса" / "Крыса.hed"), "my rat");
}

TEST(PrepareDataFolder, CopiesNoLinksAndLeavesThePlayersFilesWritable) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  // One link to a file inside a character and one to a folder in a character's place, so both
  // kinds are tried at both levels.
  fs::create_symlink("/etc/passwd", bundled / "Characters" / "Маг" / "Маг.JPG");
  fs::create_directory_symlink("/etc", bundled / "Characters" / "Ссылка");
  // Installed files may be read-only; a copy that kept these permissions could not be written by
  // its owner.
  fs::permissions(bundled / "Characters" / "Крыса" / "Крыса.hed", fs::perms::owner_read | fs::perms::group_read);
  const fs::path folder = scratch.path() / "player";
  PrepareDataFolder(folder, bundled);
  // symlink_status looks at the link itself. A plain exists() follows links and would miss a
  // copied one whose target is absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "Characters" / "Маг" / "Маг.JPG")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "Characters" / "Ссылка")));
  const fs::perms perms = fs::status(folder / "Characters" / "Крыса" / "Крыса.hed").permissions();
  EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
}

TEST(PrepareDataFolder, AFailedCopyLeavesNothingHalfMade) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  // At 64 KiB the picture exceeds the 16 KiB limit set below, so the copy of Воин breaks off after
  // it has begun.
  WriteBytes(bundled / "Characters" / "Воин" / "Воин.JPG", std::string(64 * 1024, 'x'));
  const fs::path fresh = scratch.path() / "fresh";
  const fs::path player = scratch.path() / "player";
  WriteBytes(player / "Characters" / "Крыса" / "Крыса.hed", "my rat");
  {
    // Kept in a block of its own so that the limit covers just the two failing calls and not the
    // checks after them.
    testing::SmallFileLimit limit(16 * 1024);
    // Two starting points: fresh does not exist yet and needs Characters as a whole, while player
    // has a Characters folder that must survive the failure.
    for (const fs::path& folder : {fresh, player}) {
      const std::string error = ErrorOf([&] { PrepareDataFolder(folder, bundled); });
      EXPECT_TRUE(error.starts_with("Не удалось скопировать персонажей игры из «" + (bundled / "Characters").string()))
          << error;
    }
  }
  // The data folder itself may remain, but empty, so the next start can fill it as if for the
  // first time.
  EXPECT_TRUE(fs::is_empty(fresh)) << "no Characters and no temporary folder";
  const auto tree = Tree(player);
  EXPECT_FALSE(tree.contains("Characters/Воин"));
  // Names starting with a dot cover temporary folders and .given-characters alike: a list written
  // after a failed copy would mark characters as given that never arrived.
  for (const auto& [path, bytes] : tree) EXPECT_FALSE(path.starts_with(".")) << path;
}

TEST(PrepareDataFolder, FoldersThatCannotBeUsedAreRefusedWithTheirPath) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  WriteBytes(scratch.path() / "plain-file", "x");
  WriteBytes(scratch.path() / "odd" / "Characters", "a file where the folder should be");
  fs::create_directories(scratch.path() / "empty");

  // Each says, in Russian, what could not be done, with which folder, and why.
  const struct {
    const char* name;
    fs::path folder;
    fs::path bundled;
    // The whole message, compared for equality, so the wording, the path and the reason are all
    // fixed by these cases.
    std::string said;
  } cases[] = {
      {"UnderAFile", scratch.path() / "plain-file" / "velloran", bundled,
       "Не удалось создать папку данных «" + (scratch.path() / "plain-file" / "velloran").string() +
           "»: это не папка."},
      {"AFile", scratch.path() / "plain-file", bundled,
       "Не удалось создать папку данных «" + (scratch.path() / "plain-file").string() + "»: это не папка."},
      {"CharactersIsAFile", scratch.path() / "odd", bundled,
       "Не удалось прочитать папку «" + (scratch.path() / "odd" / "Characters").string() + "»: это не папка."},
      {"NothingBundled", scratch.path() / "empty", fs::path(),
       "В папке данных «" + (scratch.path() / "empty").string() +
           "» нет папки Characters, а персонажи, с которыми поставляется игра, не найдены."},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { PrepareDataFolder(c.folder, c.bundled); }), c.said) << c.name;
  // The refusal comes before anything is written: no Characters folder and no list may be left
  // behind.
  EXPECT_TRUE(fs::is_empty(scratch.path() / "empty"));
  EXPECT_EQ(ErrorOf([] { PlayerDataFolder("", ""); }).find("Папка данных игрока неизвестна"), 0u);
}

TEST(PrepareDataFolder, TheSystemsCommonReasonsAreSaidInRussian) {
  const struct {
    int code;
    const char* reason;
  } cases[] = {{EACCES, "нет доступа"},
               {ENOTDIR, "это не папка"},
               {ENOSPC, "на диске нет места"},
               {EROFS, "диск доступен только для чтения"},
               {ENOENT, "нет такой папки или файла"}};
  for (const auto& c : cases) EXPECT_EQ(tk::systemReason(c.code), c.reason) << c.code;
  // strerror is called here too instead of spelling out the text, because its wording depends on
  // the system and the locale.
  EXPECT_EQ(tk::systemReason(ENOTSOCK), std::strerror(ENOTSOCK)) << "a rare one as the system words it";
}

// A bundled character once given is not given again: one the player deleted stays deleted.
TEST(PrepareDataFolder, GivesEachBundledCharacterOnlyOnce) {
  // The rows show that listed names match in any letter case and keep their spelling, that new
  // names are appended at the end, and that names no longer bundled stay. With no list yet, Воин
  // (2) in .deleted counts as Воин: only Маг is added, but all three are listed.
  const struct {
    const char* name;
    std::vector<std::string> has;      // the player's characters
    std::vector<std::string> deleted;  // folders in .deleted
    const char* list;                  // the list as it stands; null: none yet
    std::vector<std::string> added;
    const char* listAfter;
  } cases[] = {
      {"ADeletedOneStaysDeleted", {"Крыса"}, {}, "воин\nКРЫСА\nМаг\n", {}, "воин\nКРЫСА\nМаг\n"},
      {"ANewlyBundledOneIsGiven", {"Воин", "Крыса"}, {}, "Воин\nКрыса\n", {"Маг"}, "Воин\nКрыса\nМаг\n"},
      {"OneNoLongerBundledStaysListed", {"Воин"}, {}, "Лекарь\nВоин\nКрыса\nМаг\n", {}, "Лекарь\nВоин\nКрыса\nМаг\n"},
      {"AFolderFromBeforeTheListKeepsWhatItDeleted", {"Крыса"}, {"Воин (2)"}, nullptr, {"Маг"}, "Воин\nКрыса\nМаг\n"},
      {"AListThatIsNoFileCountsAsNone", {"Крыса"}, {}, "", {"Воин", "Маг"}, "Воин\nКрыса\nМаг\n"},
  };
  for (const auto& c : cases) {
    // A new scratch folder for each row: its constructor clears the folder named after this test,
    // so nothing carries over from the row before.
    ScratchFolder scratch;
    const fs::path bundled = MakeBundled(scratch.path() / "installed");
    const fs::path folder = scratch.path() / "player";
    fs::create_directories(folder / "Characters");
    for (const std::string& name : c.has) WriteBytes(folder / "Characters" / name / (name + ".hed"), "mine");
    for (const std::string& name : c.deleted) WriteBytes(folder / ".deleted" / name / "Воин.hed", "deleted");
    // Three states: a text is written as the list, null leaves no list at all, and an empty string
    // is kept for the FIFO below.
    if (c.list && *c.list) WriteBytes(folder / ".given-characters", c.list);
    // A FIFO, which must neither hang the start nor be read.
    if (c.list && !*c.list) {
      ASSERT_EQ(::mkfifo((folder / ".given-characters").c_str(), 0600), 0);
    }
    const auto before = Tree(folder / "Characters");
    PrepareDataFolder(folder, bundled);
    const auto after = Tree(folder / "Characters");
    // Collects the new top-level names, those without a slash. The map is sorted, so they come in
    // the order that the table's added column uses.
    std::vector<std::string> added;
    for (const auto& [path, bytes] : after)
      if (path.find('/') == std::string::npos && !before.contains(path)) added.push_back(path);
    EXPECT_EQ(added, c.added) << c.name;
    // Whatever the player had must still be there with the same bytes; at() throws if an entry is
    // gone, which fails the test as well.
    for (const auto& [path, bytes] : before) EXPECT_EQ(after.at(path), bytes) << c.name << ": " << path;
    // In the FIFO row this also shows that a regular file with the full list has taken the FIFO's
    // place.
    EXPECT_EQ(ReadBytes(folder / ".given-characters"), c.listAfter) << c.name;
    // The next start adds nothing more.
    PrepareDataFolder(folder, bundled);
    EXPECT_EQ(Tree(folder / "Characters"), after) << c.name;
  }
}

TEST(PrepareDataFolder, WithoutBundledDataAPlayersFolderStillPlays) {
  ScratchFolder scratch;
  const fs::path folder = scratch.path() / "player";
  WriteBytes(folder / "Characters" / "Ян" / "Ян.hed", "mine");
  EXPECT_NO_THROW(PrepareDataFolder(folder, fs::path()));
  // Characters, Ян and Ян.hed: with nothing bundled, no list is written either.
  EXPECT_EQ(Tree(folder).size(), 3u);
}

}  // namespace
}  // namespace velloran
