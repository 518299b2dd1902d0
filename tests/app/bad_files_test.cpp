// SPDX-License-Identifier: GPL-3.0-or-later
// Character folders come from other players as archives, with links, special
// files and oversized pictures in them. The table of such folders
// (support/bad_files.h) is played here: the game starts on each, and shows,
// for every case, the box the player sees, that no file changed, and that
// nothing outside Characters/ was opened.
//
// Damaged contents of ordinary files are tested where they are read, not here:
// the digit codes of a record (tests/files/character_file_test.cpp), every kind
// of damaged item (tests/files/equipment_test.cpp, item_format_test.cpp), a
// missing or corrupt portrait, a missing record and bad reserves
// (StartSequence.EachLoadErrorReachesTheErrorBox), a value that is no 32-bit
// integer (StartSequence.A*ValueThatIsNoInteger*), refused names
// (tests/files/character_name_test.cpp), pictures above the size bound
// (tests/toolkit/image_test.cpp), running out of memory
// (Toolkit.RunningOutOfMemorySaysSoAndNamesTheAction), and the forge's check of
// such folders (tests/forge/check_tree_test.cpp).
#include "support/bad_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/chronicle.h"
#include "files/hero_lock.h"
#include "game/saving.h"
#include "names/battle_window_names.h"
#include "names/start_dialog_names.h"
#include "support/as_player.h"
#include "support/character_folder.h"
#include "support/child.h"
#include "support/file_limit.h"
#include "support/game_fixture.h"
#include "toolkit/cp1251.h"
#include "toolkit/input_file.h"

namespace fs = std::filesystem;

namespace velloran {
namespace {

using testing::After;
using testing::Case;
using testing::Changed;
using testing::CharacterFolder;
using testing::GameFixture;
using testing::Link;
using testing::MakeTree;
using testing::OpenWatch;
using testing::OutsideYan;
using testing::PlainCharacter;
using testing::Repeated;
using testing::Snapshot;
using testing::Tree;

// The boxes the player saw, where the windows stand, and whether the game
// holds the hero in play.
struct Outcome {
  std::vector<std::string> errors, messages;
  bool dialog = false, battle = false, locked = false;
};

Outcome Start(const std::string& hero, const std::string& monster, bool closed) {
  GameFixture g;
  g.dialog()[StartDialog::Edit1].setText(hero);
  g.dialog()[StartDialog::Edit2].setText(monster);
  g.app.click(g.dialog()[StartDialog::Button1]);
  Outcome outcome{g.boxes.errors, g.boxes.messages, g.dialog().visible(), g.battle().visible(), false};
  // Only the tree's own hero: another name may lead outside.
  if (hero == "Ян") outcome.locked = HeroInPlay(DataFolder(fs::current_path()), hero);
  if (closed && g.boxes.errors.empty()) {
    g.battle()[BattleWindow::Memo2].setText(EncodeChronicleLine("Ян ударил Беса = 5"));
    g.app.requestClose(g.battle());
    outcome.errors = g.boxes.errors;
  }
  return outcome;
}

// An outcome through a child's pipe: the boxes one a line, then the windows and the lock.
std::string Sent(const Outcome& o) {
  std::string text;
  for (const std::string& e : o.errors) text += "error " + e + "\n";
  for (const std::string& m : o.messages) text += "message " + m + "\n";
  return text + (o.dialog ? "1" : "0") + (o.battle ? "1" : "0") + (o.locked ? "1" : "0");
}

Outcome Received(const std::string& text) {
  Outcome o;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = text.substr(from, end - from);
    (line.rfind("error ", 0) == 0 ? o.errors : o.messages).push_back(line.substr(line.find(' ') + 1));
  }
  const std::string flags = text.substr(from);
  if (flags.size() != 3) {
    o.errors.push_back("the child said: " + text);
    return o;
  }
  o.dialog = flags[0] == '1';
  o.battle = flags[1] == '1';
  o.locked = flags[2] == '1';
  return o;
}

TEST(BadFiles, EachIsRefusedWithItsMessageChangesNothingAndOpensNothingOutside) {
  const std::vector<Case> cases = testing::BadFileCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    CharacterFolder folder("bad_files_" + std::to_string(i));
    const Tree tree{folder.root()};
    MakeTree(folder, tree);
    c.damage(tree);
    const auto before = Snapshot(tree.root);
    OpenWatch watch;
    watch.watchTree(tree.outside());
    watch.watch(tree.root, "Characters");  // nothing but Characters/ is touched there
    watch.events();                        // none yet, but keep the count honest

    Outcome outcome;
    ::alarm(30);  // a hang fails the case rather than the suite
    if (c.asPlayer) {
      outcome = Received(testing::AsPlayer([&] { return Sent(Start(c.hero, c.monster, c.closed)); }));
    } else if (c.fileLimit) {
      testing::SmallFileLimit limit(c.fileLimit);
      outcome = Start(c.hero, c.monster, c.closed);
    } else {
      outcome = Start(c.hero, c.monster, c.closed);
    }
    ::alarm(0);

    EXPECT_EQ(watch.events(), std::vector<std::string>{}) << "opened outside Characters/";
    auto after = Snapshot(tree.root);
    if (c.after == After::BattleShown) {
      // The early save rewrote the hero's record, with the values it read, as designed.
      EXPECT_NE(after.count("Characters/Ян/Ян.hed"), 0u);
      after["Characters/Ян/Ян.hed"] = before.at("Characters/Ян/Ян.hed");
    }
    if (c.closed) {
      // The battle went into the hero's own chronicle, and only there.
      const auto texts = DecodeChronicle(tk::cp1251ToUtf8(tk::readFileBytes(tree.hero() / "Ян.chr")));
      EXPECT_EQ(texts.back(), "Ян ударил Беса = 5");
      EXPECT_EQ(fs::hard_link_count(tree.hero() / "Ян.chr"), 1u);
      if (before.count("Characters/Ян/Ян.chr"))
        after["Characters/Ян/Ян.chr"] = before.at("Characters/Ян/Ян.chr");
      else
        after.erase("Characters/Ян/Ян.chr");
    }
    for (const std::string& gone : c.removed) {
      EXPECT_EQ(after.count(gone), 0u) << gone;
      if (before.count(gone)) after[gone] = before.at(gone);
    }
    EXPECT_EQ(Changed(before, after), std::vector<std::string>{}) << "a file changed";
    EXPECT_TRUE(outcome.messages.empty()) << "the plain box instead of the error box";
    EXPECT_EQ(outcome.errors, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(outcome.dialog, c.after == After::DialogStays);
    EXPECT_EQ(outcome.battle, c.after == After::BattleShown);
    EXPECT_EQ(outcome.locked, c.after == After::BattleShown && c.hero == "Ян") << "a refused start holds no lock";
  }
}

// A link made outside while the game runs: the battle-end save refuses it and
// writes nothing, neither there nor in the hero's folder.
TEST(BadFiles, ASaveThroughALinkMadeDuringTheBattleWritesNothing) {
  CharacterFolder folder("bad_files_save");
  const Tree tree{folder.root()};
  MakeTree(folder, tree);
  GameFixture g;
  g.dialog()[StartDialog::Edit1].setText("Ян");
  g.dialog()[StartDialog::Edit2].setText("Бес");
  g.app.click(g.dialog()[StartDialog::Button1]);
  ASSERT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  g.battle()[BattleWindow::Memo2].setText("запись\r\n");
  Link("../../outside/Чужой.chr", tree.hero() / "Ян.chr");
  const auto before = Snapshot(tree.root);
  OpenWatch watch;
  watch.watchTree(tree.outside());
  g.app.requestClose(g.battle());
  EXPECT_EQ(watch.events(), std::vector<std::string>{});
  EXPECT_EQ(Changed(before, Snapshot(tree.root)), std::vector<std::string>{});
  ASSERT_FALSE(g.boxes.errors.empty());
  EXPECT_EQ(g.boxes.errors[0], "Персонажа «Ян» нельзя взять: \"Characters/Ян/Ян.chr" + OutsideYan);
}

// The bound leaves room for every file of the name: the longest name that fits
// plays and saves, its lock and temporary files included.
TEST(BadFiles, TheLongestNameThatFitsPlaysAndSaves) {
  CharacterFolder folder("bad_files_long_name");
  const std::string name = Repeated("Я", 123);  // 246 bytes
  folder.add(PlainCharacter{name});
  folder.add(PlainCharacter{"Бес"});
  GameFixture g;
  g.dialog()[StartDialog::Edit1].setText(name);
  g.dialog()[StartDialog::Edit2].setText("Бес");
  g.app.click(g.dialog()[StartDialog::Button1]);
  ASSERT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  g.battle()[BattleWindow::Memo2].setText("запись\r\n");
  g.app.requestClose(g.battle());
  EXPECT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  EXPECT_TRUE(g.app.terminated());
  EXPECT_TRUE(fs::is_regular_file(folder.folder(name) / (name + ".chr")));
}

// The hero's folder swapped with another again and again while the game saves
// (renameat2 with RENAME_EXCHANGE), with a link to a folder outside and with a
// folder from outside itself: every save goes to the hero's own folder, the
// one the start opened, wherever it is at that moment, or fails; nothing is
// ever written outside, and the hero's record stays whole.
TEST(BadFiles, AHeroFolderSwappedInALoopDuringSavesGetsNothingWrittenOutside) {
  const struct {
    const char* what;
    std::function<fs::path(const Tree&)> partner;
  } cases[] = {
      {"a link to a folder outside",
       [](const Tree& t) {
         Link("../outside/Чужой", t.characters() / ".Ян");
         return t.characters() / ".Ян";
       }},
      {"a folder outside", [](const Tree& t) { return t.outside() / "Чужой"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CharacterFolder folder(std::string("bad_files_swap_") + std::to_string(&c - cases));
    const Tree tree{folder.root()};
    MakeTree(folder, tree);
    GameFixture g;
    g.dialog()[StartDialog::Edit1].setText("Ян");
    g.dialog()[StartDialog::Edit2].setText("Бес");
    g.app.click(g.dialog()[StartDialog::Button1]);
    ASSERT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
    const fs::path partner = c.partner(tree);
    const CharacterRecord read = CharacterLinesFromBytes(tk::readFileBytes(tree.hero() / "Ян.hed"));
    const auto outsideBefore = Snapshot(tree.outside());
    struct stat real {};
    ::stat(tree.hero().c_str(), &real);

    const pid_t swapper = velloran::testing::RepeatUntilKilled(
        [&](long) { ::renameat2(AT_FDCWD, tree.hero().c_str(), AT_FDCWD, partner.c_str(), RENAME_EXCHANGE); });
    ASSERT_GT(swapper, 0);
    int saved = 0, failed = 0;
    for (int i = 0; i < 100; ++i) {
      g.battle()[BattleWindow::Memo2].setText(EncodeChronicleLine("Ян ударил Беса = " + std::to_string(i)));
      try {
        EarlySave(*g.world, *g.world->heroFolder, read, HeroChronicle{});
        BattleEndSave(*g.world);
        ++saved;
      } catch (const tk::Error&) {
        ++failed;
      }
    }
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    // The hero's own folder back in its place.
    struct stat now {};
    ::stat(tree.hero().c_str(), &now);
    if (now.st_ino != real.st_ino) {
      ASSERT_EQ(::renameat2(AT_FDCWD, tree.hero().c_str(), AT_FDCWD, partner.c_str(), RENAME_EXCHANGE), 0);
    }

    EXPECT_EQ(Changed(outsideBefore, Snapshot(tree.outside())), std::vector<std::string>{}) << "written outside";
    const CharacterRecord record = CharacterLinesFromBytes(tk::readFileBytes(tree.hero() / "Ян.hed"));
    EXPECT_EQ(record[1], "Ян");
    std::size_t battles = 0;
    for (const std::string& text : DecodeChronicle(tk::cp1251ToUtf8(tk::readFileBytes(tree.hero() / "Ян.chr"))))
      battles += ReadBattleMark(text).has_value();
    EXPECT_EQ(battles, static_cast<std::size_t>(saved));
    EXPECT_GT(saved, 0) << failed << " saves failed";
  }
}

}  // namespace
}  // namespace velloran
