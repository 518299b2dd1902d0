// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "battle/actions.h"
#include "files/chronicle.h"
#include "game/recording.h"
#include "names/battle_window_names.h"
#include "names/fields.h"
#include "names/start_dialog_names.h"
#include "support/character_folder.h"
#include "support/file_limit.h"
#include "support/game_fixture.h"
#include "toolkit/cp1251.h"
#include "toolkit/input_file.h"

namespace velloran {
namespace {

using testing::CharacterFolder;
using testing::GameFixture;
using testing::PlainCharacter;

// Plays the closing of the battle window against real character files: what is saved, which boxes
// appear, and whether the window and the game end. The fixture writes a hero and a monster and
// starts their battle through the start dialog, so its tests begin with the window open. They then
// change the hero or the chronicle in memory, ask for the close and compare the files on disk.
// Failures come from a value that is no number or from a small file limit held in a block, which
// must end before a retry can succeed. The lost-hero test does without the fixture and runs two
// games in turn over one folder.
struct Closing : ::testing::Test {
  // Named after the running test, so the tests do not share a folder. It is declared before the
  // game, so it is made first and destroyed last.
  CharacterFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  GameFixture g;
  Closing() {
    folder.add(PlainCharacter{"Ян"});
    folder.add(PlainCharacter{"Бес"});
    g.dialog()[StartDialog::Edit1].setText("Ян");
    g.dialog()[StartDialog::Edit2].setText("Бес");
    g.app.click(g.dialog()[StartDialog::Button1]);
  }
  // Reads the disk anew on each call, so a copy taken before a close can be compared with the file
  // after it.
  std::string saved() const { return tk::readFileBytes(folder.folder("Ян") / "Ян.hed"); }
};

TEST_F(Closing, SavesTheHeroAndEndsTheGame) {
  g.hero().setText(Field::Gold, "77");
  g.app.requestClose(g.battle());
  EXPECT_TRUE(g.app.terminated());
  EXPECT_TRUE(g.boxes.errors.empty());
  // Gold is stored as encoded digits, so the encoded form is looked for, with the line end that
  // follows it, rather than the plain text 77.
  EXPECT_NE(saved().find(EncodeDigits("77", GoldDigits) + "\r\n"), std::string::npos);
}

TEST_F(Closing, ADiskThatFillsUpMidwayKeepsTheFileAndTheWindowSoClosingAgainRetries) {
  ASSERT_TRUE(g.battle().visible());
  const std::string before = saved();
  g.hero().setText(Field::Gold, "77");
  {
    // The limit lasts only to the end of this block, so the second close below can write in full.
    testing::SmallFileLimit limit(20);
    g.app.requestClose(g.battle());
  }
  ASSERT_EQ(g.boxes.errors.size(), 1u);
  EXPECT_NE(g.boxes.errors[0].find("File too large"), std::string::npos) << g.boxes.errors[0];
  EXPECT_EQ(saved(), before);
  EXPECT_TRUE(g.battle().visible());
  EXPECT_FALSE(g.app.terminated());
  // Gold is not set again: the 77 is still in the hero's fields, and this close writes it.
  g.app.requestClose(g.battle());
  EXPECT_TRUE(g.app.terminated());
  EXPECT_NE(saved(), before);
}

TEST_F(Closing, AValueThatNoLongerParsesKeepsTheFileAndTheWindow) {
  const std::string before = saved();
  // The field takes any text; it is the save that needs a number, so the error shows up on
  // closing.
  g.hero().setText(Field::Mana, "много");
  g.app.requestClose(g.battle());
  ASSERT_EQ(g.boxes.errors.size(), 1u);
  EXPECT_EQ(g.boxes.errors[0], "'много' is not a valid integer value");
  EXPECT_EQ(saved(), before);
  EXPECT_TRUE(g.battle().visible());
}

// Every file of the hero's folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder) {
  // Keyed by path, so comparing two of these maps catches a file added or left behind as well as
  // changed bytes.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().string()] = tk::readFileBytes(e.path());
  return files;
}

TEST_F(Closing, AfterAFailedSaveTheQuestionLetsThePlayerLeaveAndTheFilesStayAsTheyWere) {
  g.battle()[BattleWindow::LastEvent].setText("Ян бьет");
  // Gives the game a chronicle entry of its own to save, so the failed close has more than the
  // record at stake.
  RecordChronicle(*g.world);
  // Written after the battle has started and before the snapshot, so the older chronicle is among
  // the files that must stay as they were.
  testing::WriteFile(folder.folder("Ян") / "Ян.chr", tk::utf8ToCp1251(EncodeChronicleLine("Раньше")));
  const auto before = FolderBytes(folder.folder("Ян"));
  // One "yes" is queued for the question that follows the failed save, which lets the game end
  // without saving.
  g.boxes.answers = {true};
  {
    testing::SmallFileLimit limit(20);
    g.app.requestClose(g.battle());
  }
  ASSERT_EQ(g.boxes.errors.size(), 1u);
  EXPECT_NE(g.boxes.errors[0].find("File too large"), std::string::npos) << g.boxes.errors[0];
  EXPECT_EQ(g.boxes.questions, std::vector<std::string>{"Герой не сохранён. Выйти без сохранения?"});
  EXPECT_TRUE(g.app.terminated());
  EXPECT_FALSE(g.battle().visible());
  EXPECT_EQ(FolderBytes(folder.folder("Ян")), before);
}

TEST_F(Closing, AnsweringNoKeepsTheWindowAndTheNextCloseRetries) {
  g.hero().setText(Field::Gold, "77");
  // Each pass has its own limit, gone when the pass ends. Two failed closes must give two errors
  // and two questions, one of each per close.
  for (int attempt = 0; attempt < 2; ++attempt) {
    testing::SmallFileLimit limit(20);
    g.app.requestClose(g.battle());  // no answer queued: "Нет"
  }
  EXPECT_EQ(g.boxes.errors.size(), 2u);
  EXPECT_EQ(g.boxes.questions.size(), 2u);
  EXPECT_TRUE(g.battle().visible());
  EXPECT_FALSE(g.app.terminated());
  g.app.requestClose(g.battle());
  EXPECT_TRUE(g.app.terminated());
  EXPECT_EQ(g.boxes.questions.size(), 2u) << "a save that works asks nothing";
  EXPECT_NE(saved().find(EncodeDigits("77", GoldDigits) + "\r\n"), std::string::npos);
}

// A hero who lost comes back alive: the battle-end save keeps the health's
// absolute value, at least 1, and the next game plays on with it.
TEST(LostHero, ComesBackAliveAndPlaysTheNextBattle) {
  // For -4 the absolute value 4 is kept; for 0 it would be 0, so the minimum of 1 applies.
  const struct {
    const char* health;  // after the Monster's last blow
    const char* back;
  } cases[] = {{"-4", "4"}, {"0", "1"}};
  for (const auto& c : cases) {
    // The expected health also names the folder, so a new case needs a back value not used by
    // another.
    CharacterFolder folder(std::string("lost_hero_") + c.back);
    folder.add(PlainCharacter{"Ян"});
    folder.add(PlainCharacter{"Бес"});
    {
      // The first game lives only in this block, so the next one has to take the hero from the
      // saved files.
      GameFixture g;
      g.dialog()[StartDialog::Edit1].setText("Ян");
      g.dialog()[StartDialog::Edit2].setText("Бес");
      g.app.click(g.dialog()[StartDialog::Button1]);
      g.hero().setText(Field::Health, c.health);
      // Health was set directly, so the battle must be refreshed to notice the defeat. The check
      // below requires the event text to begin with the monster's gain before the window is
      // closed.
      RefreshBattle(*g.world);
      ASSERT_EQ(g.text("LastEvent").find("Бес получил"), 0u) << g.text("LastEvent");
      g.app.requestClose(g.battle());
      ASSERT_TRUE(g.app.terminated()) << c.health;
    }
    GameFixture next;
    next.dialog()[StartDialog::Edit1].setText("Ян");
    next.dialog()[StartDialog::Edit2].setText("Бес");
    next.app.click(next.dialog()[StartDialog::Button1]);
    ASSERT_TRUE(next.boxes.errors.empty()) << next.boxes.errors.front();
    EXPECT_EQ(next.hero().text(Field::Health), c.back) << c.health;
    // Alive: the hero's buttons are there and the hero acts.
    next.click("Image6");
    // This text shows that the click made the hero act, which the restored health alone would not
    // prove.
    EXPECT_EQ(next.text("LastEvent"), "Ян подходит к Бесу") << c.health;
    EXPECT_TRUE(next.battle()[BattleWindow::Image6].visible());
  }
}

}  // namespace
}  // namespace velloran
