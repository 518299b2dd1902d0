// SPDX-License-Identifier: GPL-3.0-or-later
#include "forge/check_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files/files_fixture.h"
#include "files/item.h"
#include "forge/character_form.h"
#include "forge/item_form.h"
#include "support/jpeg.h"
#include "toolkit/image.h"
#include "toolkit/input_file.h"

namespace forge {
namespace {

using velloran::testing::ScratchFolder;
using velloran::testing::WriteBytes;
using velloran::testing::WriteJpeg;

// Checks what the tree check reports about folders of characters. Each test builds sound
// characters in a scratch folder with the forge's own encoders, damages chosen files, and looks
// for the expected lines in the result. CheckTree gives finished text lines and CheckTreeProblems
// gives the same findings as records, in the same order, so one test compares them index by index.
// The remaining tests cover a missing folder, links that lead out of the tree, a FIFO in a
// record's place and pictures that end early.
std::string Character(const std::string& name) {
  return EncodeCharacter("name=" + name +
                         "\ngold=1\nhealth=1/1\nmana=1/1\nstrength=1/1\ndexterity=1/1\nintelligence=1/1\n"
                         "wisdom=1/1\nexperience=0/1000\npotions=5/5\n");
}

// A sound item for the Head slot. The same bytes serve as the worn helmet, as the spare one and as
// the file in a folder that is no slot.
const std::string Helmet =
    EncodeItem("kind=h\ndefence=3\nhealth=0\nmana=0\nstrength=0\ndexterity=0\nintelligence=0\nwisdom=0\n");

// Writes the four files a character needs to pass without a problem: record, portrait, item and
// item picture. The portrait ends in .JPG and the item picture in .jpg; tests that remove or
// overwrite them must keep that spelling.
void GoodCharacter(const std::string& name) {
  WriteBytes("data/Characters/" + name + "/" + name + ".hed", Character(name));
  WriteJpeg("data/Characters/" + name + "/" + name + ".JPG");
  WriteBytes("data/Characters/" + name + "/Equipement/Head/Шлем.wep", Helmet);
  WriteJpeg("data/Characters/" + name + "/Equipement/Head/Шлем.jpg");
}

// The file must stand at the very start of the line, the words may be anywhere in it. Callers put
// the separator into the file text to pin the line number: "Ян.hed: " does not match a problem
// reported as "Ян.hed:3: ".
bool Mentions(const std::vector<std::string>& problems, const std::string& file, const std::string& words) {
  for (const std::string& p : problems)
    if (p.rfind(file, 0) == 0 && p.find(words) != std::string::npos) return true;
  return false;
}

TEST(CheckTree, AGoodTreeHasNoProblems) {
  ScratchFolder scratch;
  GoodCharacter("Воин");
  GoodCharacter("Старый волк");
  EXPECT_EQ(CheckTree("data"), std::vector<std::string>{});
}

TEST(CheckTree, ReportsEachProblemWithItsFileAndLine) {
  ScratchFolder scratch;
  GoodCharacter("Ян");
  const std::string c = "data/Characters/Ян/";
  // The record: a short file whose gold line holds plain digits.
  WriteBytes(c + "Ян.hed", "xv\r\nЯн\r\n10\r\n");
  // A shield in the right arm, a helmet without picture, a broken ring.
  WriteBytes(c + "Equipement/RightArm/Щит.wep",
             EncodeItem("kind=q\ndefence=3\nhealth=0\nmana=0\nstrength=0\ndexterity=0\nintelligence=0\nwisdom=0\n"));
  std::filesystem::remove(c + "Equipement/Head/Шлем.jpg");
  WriteBytes(c + "Equipement/Head/Шлем2.wep", Helmet);
  WriteBytes(c + "Equipement/Ring/Кольцо.wep", "rpfob\r\nt;mtvm\r\n");
  WriteJpeg(c + "Equipement/Ring/Кольцо.jpg");
  WriteBytes(c + "Equipement/Hands/x.wep", Helmet);
  std::filesystem::remove(c + "Ян.JPG");
  std::filesystem::create_directories("data/Characters/Пустой");

  const std::vector<std::string> problems = CheckTree("data");
  EXPECT_TRUE(Mentions(problems, c + "Ян.hed: ", "holds 3 lines"));
  EXPECT_TRUE(Mentions(problems, c + "Ян.hed:3: ", "gold"));
  EXPECT_TRUE(Mentions(problems, c + "Ян.hed:18: ", "healing reserve"));
  EXPECT_TRUE(Mentions(problems, c + "Ян.JPG: ", "portrait is missing"));
  EXPECT_TRUE(Mentions(problems, c + "Equipement/RightArm/Щит.wep:1: ", "does not fit the slot RightArm"));
  EXPECT_TRUE(Mentions(problems, c + "Equipement/Head/Шлем.jpg: ", "item picture is missing"));
  // A spare item is a note, not a problem: the game wears the first and passes it by.
  EXPECT_TRUE(Mentions(problems, c + "Equipement/Head/Шлем2.wep: note: ", "spare: the slot uses Шлем.wep"));
  EXPECT_TRUE(Mentions(problems, c + "Equipement/Ring/Кольцо.wep:1: ", "defence"));
  EXPECT_TRUE(Mentions(problems, c + "Equipement/Ring/Кольцо.wep:2: ", "\"ve\" is missing"));
  EXPECT_TRUE(Mentions(problems, c + "Equipement/Ring/Кольцо.wep:2: ", "mana bonus"));
  EXPECT_TRUE(Mentions(problems, c + "Equipement/Hands: ", "not an equipment slot"));
  EXPECT_TRUE(Mentions(problems, "data/Characters/Пустой/Пустой.hed: ", "missing"));
  // The shield was written without a picture, but an item that does not fit its slot is reported
  // for that alone.
  for (const std::string& p : problems) EXPECT_EQ(p.find("RightArm/Щит.jpg"), std::string::npos) << p;

  // The same problems as records, for the workshop's table: each with its
  // file and line apart and a Russian wording.
  const std::vector<Problem> records = CheckTreeProblems(velloran::DataFolder("data", "data"));
  // The loop pairs both lists by index, so their sizes must match before it starts.
  ASSERT_EQ(records.size(), problems.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(ProblemLine(records[i]), problems[i]);
    EXPECT_FALSE(records[i].russian.empty()) << problems[i];
    EXPECT_EQ(records[i].note, records[i].file.filename() == "Шлем2.wep") << problems[i];
  }
  EXPECT_EQ(records[0].file.shown(), std::filesystem::path("data/Characters/Пустой/Пустой.hed"));
  EXPECT_EQ(records[0].line, 0);
}

TEST(CheckTree, NoCharactersFolderIsAProblem) {
  ScratchFolder scratch;
  EXPECT_EQ(CheckTree("nowhere").size(), 1u);
}

TEST(CheckTree, LinksOutAndSpecialFilesAreProblemsAndNeverRead) {
  ScratchFolder scratch;
  GoodCharacter("Ян");
  GoodCharacter("Бес");
  GoodCharacter("Гость");
  WriteBytes("outside/passwd", "root:x:0:0\r\n");
  std::filesystem::create_directory_symlink("../../outside", "data/Characters/Чужой");
  std::filesystem::remove("data/Characters/Ян/Ян.hed");
  // A relative link is resolved from the folder that holds it: three steps up from
  // data/Characters/Ян reach the scratch folder, and the item's link below needs five.
  std::filesystem::create_symlink("../../../outside/passwd", "data/Characters/Ян/Ян.hed");
  std::filesystem::remove("data/Characters/Бес/Бес.hed");
  // Opening a FIFO for reading waits for a writer, and there is none here, so a check that opened
  // it that way would never return.
  ASSERT_EQ(::mkfifo("data/Characters/Бес/Бес.hed", 0644), 0);
  std::filesystem::remove("data/Characters/Гость/Equipement/Head/Шлем.wep");
  std::filesystem::create_symlink("../../../../../outside/passwd", "data/Characters/Гость/Equipement/Head/Шлем.wep");
  const auto problems = CheckTree("data");
  EXPECT_TRUE(Mentions(problems, "data/Characters/Чужой", "ведёт за пределы папки \"data/Characters\""));
  EXPECT_TRUE(Mentions(problems, "data/Characters/Ян", "\"data/Characters/Ян/Ян.hed\" ведёт за пределы"));
  EXPECT_TRUE(Mentions(problems, "data/Characters/Бес/Бес.hed", "это не обычный файл"));
  EXPECT_TRUE(Mentions(problems, "data/Characters/Гость/Equipement/Head/Шлем.wep", "ведёт за пределы"));
  // No line may quote the contents of the file outside the tree.
  for (const std::string& p : problems) EXPECT_EQ(p.find("root:x"), std::string::npos) << p;
}

// A picture cut in half: the game shows what it decoded, grey below, as the
// original's loader did; the check says so.
TEST(CheckTree, APictureCutShortIsAProblemTheGameStillShows) {
  ScratchFolder scratch;
  GoodCharacter("Ян");
  const std::string picture = velloran::testing::TinyJpeg(64, 64);
  // Cut in the middle of its pixels' data.
  const std::size_t pixels = picture.find("\xFF\xDA");
  // Cuts halfway between the start-of-scan marker and the end. With the marker at byte 600 of
  // 1000, 600 + 400 / 2 keeps 800 bytes: the headers stay whole and part of the pixel data is
  // lost.
  WriteBytes("data/Characters/Ян/Ян.JPG", picture.substr(0, pixels + (picture.size() - pixels) / 2));
  WriteBytes("data/Characters/Ян/Equipement/Head/Шлем.jpg", picture.substr(0, picture.size() - 2));
  const auto problems = CheckTreeProblems(velloran::DataFolder("data", "data"));
  ASSERT_EQ(problems.size(), 2u) << problems.size();
  EXPECT_EQ(ProblemLine(problems[0]),
            "data/Characters/Ян/Ян.JPG: the portrait is cut short: its file ends before the picture does");
  // Without its end marker only, the picture is whole, but the file still ends early.
  EXPECT_EQ(ProblemLine(problems[1]),
            "data/Characters/Ян/Equipement/Head/Шлем.jpg: the item picture is cut short: its "
            "file ends before the picture does");
  EXPECT_EQ(problems[0].russian, "портрет обрывается: файл кончается раньше картинки, игра покажет его низ серым");
  // Reading the cut picture must not throw: it comes back at full width with cutShort set.
  tk::InputFile file("data/Characters/Ян/Ян.JPG");
  const tk::JpegPicture shown = tk::readJpeg(file);
  EXPECT_TRUE(shown.cutShort);
  EXPECT_EQ(shown.image.width, 64);
}

}  // namespace
}  // namespace forge
