// SPDX-License-Identifier: GPL-3.0-or-later
// The game, velloran-forge's check, the workshop and a duel read a character's
// files through the same reading (files/character_reading), so they agree on
// every damaged file: the game refuses it or passes it by, the check names the
// file, the workshop marks it, and the workshop's preview of a battle and a
// duel's trial of a character refuse what the game's start refuses, in its
// words.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "duel/character_check.h"
#include "files/item.h"
#include "files/names.h"
#include "files/paths.h"
#include "forge/check_tree.h"
#include "names/sheet_window_names.h"
#include "names/start_dialog_names.h"
#include "support/as_player.h"
#include "support/bad_files.h"
#include "support/character_folder.h"
#include "support/file_limit.h"
#include "support/game_fixture.h"
#include "workshop/battle_start.h"
#include "workshop/characters.h"
#include "workshop/data_folder_fixture.h"
#include "workshop/items.h"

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
    {"an item linked out of Characters", "Characters/Ян/Equipement/RightArm/Меч.wep", Game::Refuses,
     [](const fs::path& hero) {
       WriteFile(hero / "../../outside/Меч.wep", ItemBytes('o'));
       fs::remove(hero / (Sword + ".wep"));
       fs::create_symlink("../../../../outside/Меч.wep", hero / (Sword + ".wep"));
     }},
    // The battles go to the hero's own regular file: the start refuses
    // another kind, and a link, even one that stays inside.
    {"a FIFO as the chronicle", "Characters/Ян/Ян.chr", Game::Refuses,
     [](const fs::path& hero) { ASSERT_EQ(::mkfifo((hero / "Ян.chr").c_str(), 0644), 0); }},
    {"the chronicle a link that stays inside", "Characters/Ян/Ян.chr", Game::Refuses,
     [](const fs::path& hero) { fs::create_symlink("../Крыса/Крыса.hed", hero / "Ян.chr"); }},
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
    velloran::testing::GameFixture g(data);
    g.dialog()[velloran::StartDialog::Edit1].setText("Ян");
    g.dialog()[velloran::StartDialog::Edit2].setText("Крыса");
    g.app.click(g.dialog()[velloran::StartDialog::Button1]);
    said = g.boxes.errors.empty() ? "" : g.boxes.errors.front();
    return !g.boxes.errors.empty();
  }
  bool gameWears(tk::Name picture) const {
    velloran::testing::GameFixture g(data);
    g.dialog()[velloran::StartDialog::Edit1].setText("Ян");
    g.dialog()[velloran::StartDialog::Edit2].setText("Крыса");
    g.app.click(g.dialog()[velloran::StartDialog::Button1]);
    return !g.heroWindow()[picture].hint().empty();
  }
  bool checkNames(const std::string& file) const {
    const auto problems = forge::CheckTreeProblems(velloran::DataFolder(data));
    return std::any_of(problems.begin(), problems.end(),
                       [&](const forge::Problem& p) { return p.file.text() == file; });
  }
  // The workshop's mark on the file: a character that cannot be read or
  // would be refused, the slot's first item and whether it fits, or for the
  // chronicle what the preview of a battle says.
  std::string workshopMark(const std::string& file) const {
    const auto entry = ReadCharacter(data, "Ян");
    if (file.ends_with(".hed")) return entry->problem + entry->refusal;
    if (file.ends_with(".chr")) return PreviewBattleStart(data, "Ян").error;
    for (const SlotView& slot : ReadEquipment(data, "Ян"))
      for (const ItemEntry& item : slot.items)
        if (item.equipped && file.find(std::string("/") + std::string(slot.slot->folder) + "/") != std::string::npos)
          return item.problem + item.refusal + (item.fits ? "" : "не подходит");
    return {};
  }
};

TEST_P(Agreement, TheGameTheCheckAndTheWorkshopAgree) {
  const Damage& d = GetParam();
  {
    SCOPED_TRACE("before the damage");
    std::string said;
    ASSERT_FALSE(gameRefuses(said)) << said;
    ASSERT_FALSE(checkNames(d.file));
    ASSERT_EQ(workshopMark(d.file), "");
  }
  d.make(hero("Ян"));
  std::string said;
  const bool refused = gameRefuses(said);
  // The preview of the hero's battle says what the game's start says.
  EXPECT_EQ(PreviewBattleStart(data, "Ян").error, said);
  if (d.game == Game::Refuses) {
    EXPECT_TRUE(refused) << "the game started";
  } else {
    EXPECT_FALSE(refused) << said;
    EXPECT_FALSE(gameWears(std::string_view(d.file).find("/Head/") != std::string_view::npos
                               ? velloran::SheetWindow::Image2
                               : velloran::SheetWindow::Image4));
  }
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

// What each program said of one folder of the bad-files table: the game's
// start, the workshop's preview of the hero's battle, a duel's trial of each
// side, and the problems (not the notes) of velloran-forge's check; and what
// those four that only read opened outside Characters/ or changed.
struct Said {
  std::string game, preview, heroTrial, monsterTrial;
  std::vector<std::string> checked;  // "<file>: <what>"
  std::vector<std::string> opened, changed;
};

std::string Trial(const fs::path& root, const std::string& name, velloran::Side side) {
  try {
    velloran::TryCharacter(velloran::DataFolder(root), name, side);
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string GameSays(const fs::path& root, const velloran::testing::Case& c) {
  velloran::testing::GameFixture g(root);
  g.dialog()[velloran::StartDialog::Edit1].setText(c.hero);
  g.dialog()[velloran::StartDialog::Edit2].setText(c.monster);
  g.app.click(g.dialog()[velloran::StartDialog::Button1]);
  return g.boxes.errors.empty() ? "" : g.boxes.errors.front();
}

// The programs that only read the folder, each on its own, after the game.
void ReadersSay(const velloran::testing::Tree& tree, const velloran::testing::Case& c, Said& said) {
  const fs::path& root = tree.root;
  const auto before = velloran::testing::Snapshot(root);
  velloran::testing::OpenWatch watch;
  watch.watchTree(tree.outside());
  watch.watch(root, "Characters");
  said.preview = PreviewBattleStart(root, c.hero).error;
  said.heroTrial = Trial(root, c.hero, velloran::Side::Hero);
  said.monsterTrial = Trial(root, c.monster, velloran::Side::Monster);
  for (const forge::Problem& p : forge::CheckTreeProblems(velloran::DataFolder(root)))
    if (!p.note) said.checked.push_back(p.file.text() + ": " + p.what);
  said.opened = watch.events();
  said.changed = velloran::testing::Changed(before, velloran::testing::Snapshot(root));
}

// A child's answer through its pipe, and back: the texts, then the lists.
constexpr char Field = '\x1f', Item = '\x1e';
std::string Sent(const Said& s) {
  std::string text = s.game + Field + s.preview + Field + s.heroTrial + Field + s.monsterTrial;
  for (const auto* list : {&s.checked, &s.opened, &s.changed}) {
    text += Field;
    for (const std::string& item : *list) text += item + Item;
  }
  return text;
}
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts{""};
  for (char ch : text) {
    if (ch == separator)
      parts.emplace_back();
    else
      parts.back().push_back(ch);
  }
  return parts;
}
Said Received(const std::string& text) {
  const std::vector<std::string> parts = Split(text, Field);
  Said s;
  if (parts.size() != 7) {
    s.game = "the child said: " + text;
    return s;
  }
  s.game = parts[0];
  s.preview = parts[1];
  s.heroTrial = parts[2];
  s.monsterTrial = parts[3];
  for (auto [list, part] : {std::pair{&s.checked, 4}, std::pair{&s.opened, 5}, std::pair{&s.changed, 6}}) {
    *list = Split(parts[static_cast<std::size_t>(part)], Item);
    list->pop_back();  // after the last separator
  }
  return s;
}

bool NamesCharacter(const std::string& problem, const std::string& name) {
  const std::string folder = "Characters/" + name;
  return problem.rfind(folder + "/", 0) == 0 || problem.rfind(folder + ":", 0) == 0;
}

// Every folder of the bad-files table: what the game's start refuses by what
// it reads, the preview refuses for the hero and a duel's trial for the side
// at fault, in the start's words, and velloran-forge's check says those words
// of the folder; what the start takes, or refuses only by what it writes (its
// lock, its early save), each of them takes. None of them writes a file or
// opens one outside Characters/.
TEST(Agreement, EveryBadFileOfTheStartIsSaidAlikeByThePreviewTheDuelAndTheCheck) {
  const std::vector<velloran::testing::Case> cases = velloran::testing::BadFileCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const velloran::testing::Case& c = cases[i];
    SCOPED_TRACE(c.what);
    velloran::testing::CharacterFolder folder("agreement_" + std::to_string(i));
    const velloran::testing::Tree tree{folder.root()};
    velloran::testing::MakeTree(folder, tree);
    c.damage(tree);

    Said said;
    ::alarm(60);  // a hang fails the case rather than the suite
    if (c.asPlayer) {
      said = Received(velloran::testing::AsPlayer([&] {
        said.game = GameSays(tree.root, c);
        ReadersSay(tree, c, said);
        return Sent(said);
      }));
    } else {
      {
        std::optional<velloran::testing::SmallFileLimit> limit;
        if (c.fileLimit) limit.emplace(c.fileLimit);
        said.game = GameSays(tree.root, c);
      }
      ReadersSay(tree, c, said);
    }
    ::alarm(0);

    EXPECT_EQ(said.game, c.message) << "the start itself";
    EXPECT_EQ(said.opened, std::vector<std::string>{}) << "opened outside Characters/";
    EXPECT_EQ(said.changed, std::vector<std::string>{}) << "a reader changed a file";
    if (c.message.empty() || c.writes) {
      EXPECT_EQ(said.preview, "");
      EXPECT_EQ(said.heroTrial, "");
      EXPECT_EQ(said.monsterTrial, "");
      for (const std::string& p : said.checked)
        EXPECT_FALSE(NamesCharacter(p, c.hero) || NamesCharacter(p, c.monster)) << p;
      continue;
    }
    // The side at fault: the hero's is read first.
    const bool hero = !said.heroTrial.empty();
    const std::string& atFault = hero ? c.hero : c.monster;
    EXPECT_EQ(hero ? said.heroTrial : said.monsterTrial, said.game);
    EXPECT_EQ(hero ? said.monsterTrial : said.heroTrial, "");
    EXPECT_EQ(said.preview, hero ? said.game : "");
    // The check reads the folders there are; a name refused has none.
    std::error_code ec;
    if (velloran::CharacterNameProblem(atFault) || !fs::exists(fs::symlink_status(tree.characters() / atFault, ec)))
      continue;
    EXPECT_TRUE(std::any_of(said.checked.begin(), said.checked.end(),
                            [&](const std::string& p) { return p.find(said.game) != std::string::npos; }))
        << "velloran-forge check does not say: " << said.game;
  }
}

}  // namespace
}  // namespace workshop::testing
