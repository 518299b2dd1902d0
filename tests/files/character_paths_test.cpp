// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "files/names.h"
#include "files/paths.h"
#include "files_fixture.h"
#include "toolkit/error.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using testing::WriteBytes;

// Checks how a character's name turns into paths under Characters: symbolic links may be followed
// while they stay inside, letter case is matched to what is on disk, and overlong names are
// refused. This helper runs one path builder and returns its error text, or "accepted" when
// nothing is thrown, so a test can compare the exact refusal in one expression.
std::string Refusal(const std::function<void()>& build) {
  try {
    build();
  } catch (const tk::Error& e) {
    return e.what();
  }
  return "accepted";
}

TEST(CharacterPaths, LinksThatStayInsideKeepWorking) {
  ScratchFolder scratch;
  const DataFolder data(scratch.path());
  WriteBytes("Characters/Воин/Воин.hed", "x");
  fs::create_directory_symlink("Воин", "Characters/Герой");
  // A relative target is resolved from the link's own folder, so this one climbs to Characters and
  // comes back into Воин without leaving it.
  fs::create_symlink("../Воин/Воин.hed", "Characters/Воин/Копия.hed");
  // An absolute target is fine too: where the link ends up matters, not how it is written.
  fs::create_directory_symlink(fs::absolute("Characters/Воин"), "Characters/Тень");
  // The shown path keeps the link's name instead of the resolved one, and the file is named after
  // the link as well.
  EXPECT_EQ(CharacterFile(data, "Герой", ".hed").shown(), fs::path("Characters/Герой/Герой.hed"));
  EXPECT_EQ(InsideCharacter(data, "Воин", "Characters/Воин/Копия.hed").shown(), fs::path("Characters/Воин/Копия.hed"));
  EXPECT_EQ(EquipmentFolder(data, "Тень", "Head").shown(), fs::path("Characters/Тень/Equipement/Head"));
  EXPECT_NO_THROW(CheckCharacterPaths(data, "Воин", true));
}

TEST(CharacterPaths, APathLeadingOutOfCharactersRefusesTheName) {
  ScratchFolder scratch;
  const DataFolder data(scratch.path());
  WriteBytes("outside/passwd", "root:x:0:0");
  WriteBytes("Characters/Ян/Ян.JPG", "x");
  fs::create_directory_symlink("../outside", "Characters/Бес");
  // This link lies one folder deeper than Бес, so it takes two ".." to get out of Characters.
  fs::create_symlink("../../outside/passwd", "Characters/Ян/Ян.hed");
  fs::create_symlink("../../outside/new.chr", "Characters/Ян/Ян.chr");  // dangling: a write would create it
  fs::create_directory_symlink("../../outside", "Characters/Ян/Equipement");
  EXPECT_EQ(Refusal([&] { CharacterFolder(data, "Бес"); }),
            "Персонажа «Бес» нельзя взять: \"Characters/Бес\" ведёт за пределы папки \"Characters\".");
  EXPECT_EQ(Refusal([&] { CharacterFile(data, "Ян", ".hed"); }),
            "Персонажа «Ян» нельзя взять: \"Characters/Ян/Ян.hed\" ведёт за пределы папки \"Characters\".");
  EXPECT_EQ(Refusal([&] { CharacterFile(data, "Ян", ".chr"); }),
            "Персонажа «Ян» нельзя взять: \"Characters/Ян/Ян.chr\" ведёт за пределы папки \"Characters\".");
  // The link is Equipement, not Head. A parent folder that leads out is enough to refuse, and the
  // message names the full path that was asked for.
  EXPECT_EQ(Refusal([&] { EquipmentFolder(data, "Ян", "Head"); }),
            "Персонажа «Ян» нельзя взять: \"Characters/Ян/Equipement/Head\" ведёт за пределы папки "
            "\"Characters\".");
  // The folder Ян itself is inside Characters; it is the links within it that make the whole name
  // unusable.
  EXPECT_NE(Refusal([&] { CheckCharacterPaths(data, "Ян", false); }), "accepted");
  EXPECT_NE(Refusal([&] { CheckCharacterPaths(data, "Бес", false); }), "accepted");
  // Checking must not write through the dangling link, so its target still does not exist.
  EXPECT_FALSE(fs::exists("outside/new.chr"));
}

TEST(CharacterPaths, ANewFileIsNamedAfterTheFolderAsItIsSpelled) {
  ScratchFolder scratch;
  const DataFolder data(scratch.path());
  WriteBytes("Characters/Hero/Hero.hed", "x");
  WriteBytes("Characters/Воин/воин.hed", "x");
  EXPECT_EQ(CharacterFolder(data, "hero").shown(), fs::path("Characters/Hero"));
  EXPECT_EQ(CharacterFile(data, "hero", ".hed").shown(), fs::path("Characters/Hero/Hero.hed"));
  // There is no .chr file yet, so its name is taken from the folder "Hero" and not from the typed
  // "hero".
  EXPECT_EQ(CharacterFile(data, "hero", ".chr").shown(), fs::path("Characters/Hero/Hero.chr"));
  EXPECT_EQ(CharacterFile(data, "ВОИН", ".hed").shown(),
            fs::path("Characters/Воин/воин.hed"));  // an existing file as it is
  EXPECT_EQ(CharacterFile(data, "ВОИН", ".chr").shown(), fs::path("Characters/Воин/Воин.chr"));
  // No folder yet: the name as typed.
  EXPECT_EQ(CharacterFile(data, "Новый", ".hed").shown(), fs::path("Characters/Новый/Новый.hed"));
}

TEST(CharacterName, ANameTooLongForItsFilesIsRefusedWithAShortMessage) {
  // 246 bytes leave room for the temporary ".<name>.hed.tmp"; one more does not.
  const std::string fits(246, 'a');
  // The temporary name adds one dot in front and ".hed.tmp" behind: 1 + 246 + 8 = 255 bytes, the
  // usual limit for one file name. With 247 it would be 256.
  EXPECT_FALSE(CharacterNameProblem(fits).has_value());
  EXPECT_TRUE(CharacterNameProblem(fits + "a").has_value());
  std::string cyrillic;
  for (int i = 0; i < 10000; ++i) cyrillic += "Я";
  const std::string message = CharacterNameProblem(cyrillic).value();
  // The message quotes just the first 80 bytes, followed by an ellipsis. Я takes two bytes in
  // UTF-8, so that is 40 whole letters out of 10000.
  EXPECT_EQ(message,
            "Имя «" + cyrillic.substr(0, 80) + "…» не годится для персонажа: оно слишком длинное для имени файла.");
  // The path builder applies the same name rule itself, so callers get the error without checking
  // first.
  EXPECT_THROW(CharacterFile(DataFolder("."), cyrillic, ".hed"), tk::Error);
}

}  // namespace
}  // namespace velloran
