// SPDX-License-Identifier: GPL-3.0-or-later
// The game, velloran-forge's check and the workshop's lists read a character's
// files with the same readers, so they agree on every damaged file: the game
// refuses it or passes it by, the check names the file, the workshop marks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "files/item.h"
#include "files/paths.h"
#include "forge/check_tree.h"
#include "names/sheet_window.h"
#include "names/start_dialog.h"
#include "support/character_folder.h"
#include "support/game_fixture.h"
#include "workshop/characters.h"
#include "workshop/items.h"
#include "workshop_fixture.h"

namespace workshop::testing {
namespace {

using velloran::testing::CharacterBytes;
using velloran::testing::PlainCharacter;
using velloran::testing::TinyJpeg;
using velloran::testing::WriteFile;

// Runs a table of damaged files against one good hero and asks three readers about each: the game,
// the check of the forge and the workshop. SetUp writes the hero anew for each row. The test first
// proves that the three accept him, then lets the row's make change his files and asks again.
// Nothing is kept between two questions but the files on disk, so a change made by make is seen by
// the next call.
enum class Game { Refuses, PassesItBy };

// One row of the table. The same file serves three uses: the check must name it, the workshop's
// mark is looked up by it, and the test picks the slot to look at from it.
struct Damage {
  const char* what;
  // Compared as text with the path of a problem, so it needs forward slashes and the exact
  // spelling, case included.
  const char* file;  // below the data folder
  Game game;
  // Gets the hero's own folder, not the data folder, so the paths inside the lambdas leave out
  // "Characters/Ян/".
  std::function<void(const fs::path& hero)> make;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing row would be printed as
// the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

std::string ItemBytes(char kind) {
  velloran::ItemValues item;
  item.kind = kind;
  // Just the weapon kinds get this value; for other kinds the item keeps its defaults.
  if (velloran::IsWeaponKind(static_cast<unsigned char>(kind))) item.maxAt = "4";
  return velloran::ItemBytes(item);
}

// Changes the first occurrence. The text must hold from: otherwise find gives npos and replace
// throws std::out_of_range, so a row cannot quietly leave its file undamaged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Has no ending, so that the item and its picture are named from one stem. It is relative to the
// hero's folder.
const std::string Sword = "Equipement/RightArm/Меч";

const Damage Damages[] = {
    {"a value line that is no number", "Characters/Ян/Ян.hed", Game::Refuses,
     [](const fs::path& hero) {
       PlainCharacter yan{"Ян"};
       yan.values[1] = "x";  // health: no digit survives the encoding
       WriteFile(hero / "Ян.hed", CharacterBytes(yan));
     }},
    {"a record line of 70,000 characters", "Characters/Ян/Ян.hed", Game::Refuses,
     [](const fs::path& hero) { WriteFile(hero / "Ян.hed", std::string(70000, 'a') + "\r\n"); }},
    {"a record of five lines", "Characters/Ян/Ян.hed", Game::Refuses,
     [](const fs::path& hero) {
       const std::string bytes = CharacterBytes(PlainCharacter{"Ян"});
       std::size_t at = 0;
       // Each search starts behind the line feed found before, so after five rounds at is the
       // start of line six and substr keeps five whole lines. With fewer line feeds npos + 1 would
       // wrap to 0 and start over.
       for (int line = 0; line < 5; ++line) at = bytes.find('\n', at) + 1;
       WriteFile(hero / "Ян.hed", bytes.substr(0, at));
     }},
    {"a folder in the record's place", "Characters/Ян/Ян.hed", Game::Refuses,
     [](const fs::path& hero) {
       // The file has to go first: a folder cannot take a name that a file still holds.
       fs::remove(hero / "Ян.hed");
       fs::create_directory(hero / "Ян.hed");
     }},
    {"an item line of 70,000 characters", "Characters/Ян/Equipement/RightArm/Меч.wep", Game::Refuses,
     [](const fs::path& hero) { WriteFile(hero / (Sword + ".wep"), "o" + std::string(70000, 'x') + "\r\n"); }},
    {"a bonus that is no number", "Characters/Ян/Equipement/RightArm/Меч.wep", Game::Refuses,
     [](const fs::path& hero) { WriteFile(hero / (Sword + ".wep"), Replaced(ItemBytes('o'), "t;m", "t;X")); }},
    {"a bonus tag missing", "Characters/Ян/Equipement/RightArm/Меч.wep", Game::Refuses,
     [](const fs::path& hero) { WriteFile(hero / (Sword + ".wep"), Replaced(ItemBytes('o'), "kjm", "")); }},
    {"an item without its picture", "Characters/Ян/Equipement/RightArm/Меч.jpg", Game::Refuses,
     [](const fs::path& hero) { fs::remove(hero / (Sword + ".jpg")); }},
    {"a weapon in the head's slot", "Characters/Ян/Equipement/Head/Меч.wep", Game::PassesItBy,
     [](const fs::path& hero) {
       // The item and its picture are both sound, so the slot is the one thing wrong. The sword in
       // the right arm stays as it was.
       WriteFile(hero / "Equipement/Head/Меч.wep", ItemBytes('o'));
       WriteFile(hero / "Equipement/Head/Меч.jpg", TinyJpeg());
     }},
    {"an empty item line", "Characters/Ян/Equipement/RightArm/Меч.wep", Game::PassesItBy,
     [](const fs::path& hero) { WriteFile(hero / (Sword + ".wep"), "\r\n" + ItemBytes('o')); }},
};

class Agreement : public DataFolderTest, public ::testing::WithParamInterface<Damage> {
 protected:
  void SetUp() override {
    // The override replaces the base's set-up, so it has to be called, and before the first file
    // is written.
    DataFolderTest::SetUp();
    WriteFile(hero("Ян") / "Ян.hed", CharacterBytes(PlainCharacter{"Ян"}));
    // The portrait ends in .JPG and the item pictures in .jpg; the two differ where file names are
    // case-sensitive.
    WriteFile(hero("Ян") / "Ян.JPG", TinyJpeg(90, 90));
    WriteFile(hero("Ян") / (Sword + ".wep"), ItemBytes('o'));
    WriteFile(hero("Ян") / (Sword + ".jpg"), TinyJpeg(66, 81));
  }

  // What the game does with the hero against a bundled Monster.
  bool gameRefuses(std::string& said) const {
    // A new game for each call, so that it reads the files as they are now.
    velloran::testing::GameFixture g(data);
    g.dialog()[velloran::StartDialog::Edit1].setText("Ян");
    g.dialog()[velloran::StartDialog::Edit2].setText("Крыса");
    g.app.click(g.dialog()[velloran::StartDialog::Button1]);
    // Hands out the first error for the test's message; without errors the text is emptied,
    // whatever it held before.
    said = g.boxes.errors.empty() ? "" : g.boxes.errors.front();
    return !g.boxes.errors.empty();
  }
  bool gameWears(tk::Name picture) const {
    velloran::testing::GameFixture g(data);
    g.dialog()[velloran::StartDialog::Edit1].setText("Ян");
    g.dialog()[velloran::StartDialog::Edit2].setText("Крыса");
    g.app.click(g.dialog()[velloran::StartDialog::Button1]);
    // A worn item is recognised by the hint on its picture. A refused start is not noticed here,
    // so the test calls this after gameRefuses.
    return !g.heroWindow()[picture].hint().empty();
  }
  bool checkNames(const std::string& file) const {
    const auto problems = forge::CheckTreeProblems(velloran::DataFolder(data));
    return std::any_of(problems.begin(), problems.end(),
                       [&](const forge::Problem& p) { return p.file.text() == file; });
  }
  // The workshop's mark on the file: a character that cannot be read or
  // would be refused, or the slot's first item and whether it fits.
  std::string workshopMark(const std::string& file) const {
    const auto entry = ReadCharacter(data, "Ян");
    // The two texts are joined, so either one alone makes a mark.
    if (file.ends_with(".hed")) return entry->problem + entry->refusal;
    // The folder is searched with a slash on both sides, so it matches a whole part of the path.
    // The picture's path leads to its item in the same way: "RightArm/Меч.jpg" gives the mark of
    // the item in RightArm.
    for (const SlotView& slot : ReadEquipment(data, "Ян"))
      for (const ItemEntry& item : slot.items)
        if (item.equipped && file.find(std::string("/") + std::string(slot.slot->folder) + "/") != std::string::npos)
          return item.problem + item.refusal + (item.fits ? "" : "не подходит");
    // An empty slot has no mark. That is the right answer for the Head row before its damage, when
    // no file is there yet.
    return {};
  }
};

TEST_P(Agreement, TheGameTheCheckAndTheWorkshopAgree) {
  const Damage& d = GetParam();
  {
    SCOPED_TRACE("before the damage");
    std::string said;
    // These are assertions that stop the test: if the whole hero were refused already, the damage
    // would prove nothing.
    ASSERT_FALSE(gameRefuses(said)) << said;
    ASSERT_FALSE(checkNames(d.file));
    ASSERT_EQ(workshopMark(d.file), "");
  }
  d.make(hero("Ян"));
  std::string said;
  const bool refused = gameRefuses(said);
  if (d.game == Game::Refuses) {
    EXPECT_TRUE(refused) << "the game started";
  } else {
    // Passing a file by means two things: the battle starts, and the slot stays bare.
    EXPECT_FALSE(refused) << said;
    EXPECT_FALSE(gameWears(std::string_view(d.file).find("/Head/") != std::string_view::npos
                               ? velloran::SheetWindow::Image2
                               : velloran::SheetWindow::Image4));
  }
  // Asked for both outcomes: a file that the game silently passes by must still be reported.
  EXPECT_TRUE(checkNames(d.file)) << "velloran-forge check passes " << d.file;
  EXPECT_NE(workshopMark(d.file), "") << "the workshop shows " << d.file << " as sound";
}

// The names of the rows must be unique and hold just letters and digits, so they are made from
// what: "a record line of 70,000 characters" becomes ARecordLineOf70000Characters.
INSTANTIATE_TEST_SUITE_P(DamagedFiles, Agreement, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage>& testInfo) {
                           std::string name;
                           bool upper = true;
                           for (const char* c = testInfo.param.what; *c; ++c) {
                             // The cast is needed because isalnum is undefined for a negative
                             // char.
                             if (std::isalnum(static_cast<unsigned char>(*c))) {
                               name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
                               upper = false;
                             } else {
                               upper = true;
                             }
                           }
                           return name;
                         });

}  // namespace
}  // namespace workshop::testing
