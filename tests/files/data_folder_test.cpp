#include "files/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "files_fixture.h"
#include "support/file_limit.h"
#include "toolkit/error.h"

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
    const std::string relative = entry.path().lexically_relative(root).generic_string();
    tree[relative] = entry.is_directory() ? "/" : ReadBytes(entry.path());
  }
  return tree;
}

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
  const fs::path characters = root / "Characters";
  WriteBytes(characters / "Воин" / "Воин.hed", "warrior");
  WriteBytes(characters / "Воин" / "Воин.JPG", "portrait");
  WriteBytes(characters / "Воин" / "Equipement" / "RightArm" / "Меч.wep", "sword");
  WriteBytes(characters / "Воин" / "Equipement" / "RightArm" / "Меч.jpg", "sword picture");
  WriteBytes(characters / "Крыса" / "Крыса.hed", "rat");
  WriteBytes(characters / "Маг" / "Маг.hed", "mage");
  return root;
}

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
  EXPECT_NE(ErrorOf([] { PlayerDataFolder("", ""); }).find("--data DIR"), std::string::npos);
}

TEST(BundledDataFolder, InstalledBesideTheProgramOrTheSourceTreeOfABuild) {
  ScratchFolder scratch;
  const fs::path root = scratch.path();
  MakeBundled(root / "usr" / "share" / "velloran");
  MakeBundled(root / "source" / "data");
  fs::create_directories(root / "usr" / "bin");
  fs::create_directories(root / "source" / "build" / "src" / "desktop");
  const fs::path build = root / "source" / "build";
  const fs::path sourceData = root / "source" / "data";

  EXPECT_EQ(BundledDataFolder(root / "usr" / "bin" / "velloran", build, sourceData),
            root / "usr" / "share" / "velloran");
  EXPECT_EQ(BundledDataFolder(build / "src" / "desktop" / "velloran", build, sourceData), sourceData);
  // A program elsewhere, without installed data, has none.
  EXPECT_EQ(BundledDataFolder(root / "opt" / "bin" / "velloran", build, sourceData), fs::path());
  // A share folder without characters is not the game's.
  fs::create_directories(root / "opt" / "share" / "velloran");
  EXPECT_EQ(BundledDataFolder(root / "opt" / "bin" / "velloran", build, sourceData), fs::path());
}

TEST(BundledDataFolder, ThisBuildFindsTheSourceTreesData) {
  const fs::path program = ProgramFile("");
  EXPECT_TRUE(program.is_absolute());
  EXPECT_EQ(fs::weakly_canonical(BundledDataFolder(program)), fs::weakly_canonical(VELLORAN_SOURCE_DIR "/data"));
}

TEST(PrepareDataFolder, AFreshFolderIsCreatedAndFilledWhole) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  const fs::path folder = scratch.path() / "home" / ".local" / "share" / "velloran";
  PrepareDataFolder(folder, bundled);
  EXPECT_EQ(Tree(folder / "Characters"), Tree(bundled / "Characters"));
  EXPECT_EQ(Tree(folder).size(), Tree(bundled).size()) << "no temporary folder is left";
  // A second start finds everything in place and changes nothing.
  PrepareDataFolder(folder, bundled);
  EXPECT_EQ(Tree(folder), Tree(bundled));
}

TEST(PrepareDataFolder, AddsOnlyTheCharactersThePlayerLacksAndOverwritesNothing) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  const fs::path folder = scratch.path() / "player";
  WriteBytes(folder / "Characters" / "воин" / "воин.hed", "my warrior, level 7");  // other letter case
  WriteBytes(folder / "Characters" / "Крыса" / "Крыса.hed", "my rat");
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
    if (path.starts_with("Воин")) {
      ASSERT_TRUE(tree.contains(path)) << path;
      EXPECT_EQ(tree.at(path), bytes) << path;
    }
  }
  EXPECT_EQ(Tree(folder).size(), tree.size() + 1) << "only Characters beside it";
}

TEST(PrepareDataFolder, UsesACharactersFolderSpelledInAnotherCase) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  const fs::path folder = scratch.path() / "player";
  WriteBytes(folder / "characters" / "Крыса" / "Крыса.hed", "my rat");
  PrepareDataFolder(folder, bundled);
  EXPECT_FALSE(fs::exists(folder / "Characters"));
  EXPECT_TRUE(fs::exists(folder / "characters" / "Воин" / "Воин.hed"));
  EXPECT_EQ(ReadBytes(folder / "characters" / "Крыса" / "Крыса.hed"), "my rat");
}

TEST(PrepareDataFolder, CopiesNoLinksAndLeavesThePlayersFilesWritable) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  fs::create_symlink("/etc/passwd", bundled / "Characters" / "Маг" / "Маг.JPG");
  fs::create_directory_symlink("/etc", bundled / "Characters" / "Ссылка");
  fs::permissions(bundled / "Characters" / "Крыса" / "Крыса.hed", fs::perms::owner_read | fs::perms::group_read);
  const fs::path folder = scratch.path() / "player";
  PrepareDataFolder(folder, bundled);
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "Characters" / "Маг" / "Маг.JPG")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "Characters" / "Ссылка")));
  const fs::perms perms = fs::status(folder / "Characters" / "Крыса" / "Крыса.hed").permissions();
  EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
}

TEST(PrepareDataFolder, AFailedCopyLeavesNothingHalfMade) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  WriteBytes(bundled / "Characters" / "Воин" / "Воин.JPG", std::string(64 * 1024, 'x'));
  const fs::path fresh = scratch.path() / "fresh";
  const fs::path player = scratch.path() / "player";
  WriteBytes(player / "Characters" / "Крыса" / "Крыса.hed", "my rat");
  {
    testing::SmallFileLimit limit(16 * 1024);
    EXPECT_NE(ErrorOf([&] { PrepareDataFolder(fresh, bundled); }).find("Cannot copy the bundled characters"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { PrepareDataFolder(player, bundled); }).find("Cannot copy the bundled characters"),
              std::string::npos);
  }
  EXPECT_TRUE(fs::is_empty(fresh)) << "no Characters and no temporary folder";
  const auto tree = Tree(player);
  EXPECT_FALSE(tree.contains("Characters/Воин"));
  for (const auto& [path, bytes] : tree) EXPECT_FALSE(path.starts_with(".")) << path;
}

TEST(PrepareDataFolder, FoldersThatCannotBeUsedAreRefusedWithTheirPath) {
  ScratchFolder scratch;
  const fs::path bundled = MakeBundled(scratch.path() / "installed");
  WriteBytes(scratch.path() / "plain-file", "x");
  WriteBytes(scratch.path() / "odd" / "Characters", "a file where the folder should be");
  fs::create_directories(scratch.path() / "empty");

  const std::string underFile =
      ErrorOf([&] { PrepareDataFolder(scratch.path() / "plain-file" / "velloran", bundled); });
  EXPECT_TRUE(underFile.starts_with("Cannot create the data folder \"" + (scratch.path() / "plain-file").string()))
      << underFile;
  const std::string aFile = ErrorOf([&] { PrepareDataFolder(scratch.path() / "plain-file", bundled); });
  EXPECT_TRUE(aFile.starts_with("Cannot create the data folder")) << aFile;
  const std::string charactersFile = ErrorOf([&] { PrepareDataFolder(scratch.path() / "odd", bundled); });
  EXPECT_TRUE(charactersFile.starts_with("Cannot read the folder")) << charactersFile;
  const std::string nothingBundled = ErrorOf([&] { PrepareDataFolder(scratch.path() / "empty", fs::path()); });
  EXPECT_NE(nothingBundled.find("bundled characters were not found"), std::string::npos) << nothingBundled;
  EXPECT_TRUE(fs::is_empty(scratch.path() / "empty"));
}

TEST(PrepareDataFolder, WithoutBundledDataAPlayersFolderStillPlays) {
  ScratchFolder scratch;
  const fs::path folder = scratch.path() / "player";
  WriteBytes(folder / "Characters" / "Ян" / "Ян.hed", "mine");
  EXPECT_NO_THROW(PrepareDataFolder(folder, fs::path()));
  EXPECT_EQ(Tree(folder).size(), 3u);
}

}  // namespace
}  // namespace velloran
