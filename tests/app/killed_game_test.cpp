// SPDX-License-Identifier: GPL-3.0-or-later
// A game killed at every moment of its start and its saves, as a crash or a
// power cut would: no battle whose save finished is ever lost, the record and
// the chronicle agree, and nothing a killed save left stays past the next
// start of the hero.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/character_record.h"
#include "files/chronicle.h"
#include "files/item.h"
#include "names/battle_window_names.h"
#include "names/fields.h"
#include "names/start_dialog_names.h"
#include "support/character_folder.h"
#include "support/game_fixture.h"
#include "support/kill_at_call.h"
#include "toolkit/cp1251.h"
#include "toolkit/input_file.h"

namespace fs = std::filesystem;

namespace velloran {
namespace {

using testing::CharacterFolder;
using testing::GameFixture;
using testing::PlainCharacter;

// Each game ends at a second of its own.
tk::DateTime When(int game) { return tk::DateTime{2024, 3, 7, 10 + game / 3600, game / 60 % 60, game % 60}; }

// One game of Ян against Бес: the start, then a battle worth ten experience
// whose chronicle holds three lines, and the close, which saves it.
void StartGame(GameFixture& g, int game) {
  g.clock.time = When(game);
  g.dialog()[StartDialog::Edit1].setText("Ян");
  g.dialog()[StartDialog::Edit2].setText("Бес");
  g.app.click(g.dialog()[StartDialog::Button1]);
}
void FinishGame(GameFixture& g, int game) {
  std::string lines;
  for (int i = 0; i < 3; ++i) lines += EncodeChronicleLine("Ян ударил Беса = " + std::to_string(game));
  g.battle()[BattleWindow::Memo2].setText(lines);
  g.hero().add(Field::Now, 10);
  g.app.requestClose(g.battle());
}
void PlayGame(GameFixture& g, int game) {
  StartGame(g, game);
  FinishGame(g, game);
}

struct KilledGame : ::testing::Test {
  CharacterFolder folder{"killed_game"};
  fs::path hero = folder.folder("Ян");

  KilledGame() {
    // Saved at -5 health, alive in battle through +10 health of its armour.
    PlainCharacter yan{"Ян"};
    yan.values[1] = "-5";
    yan.values[13] = "0";
    folder.add(yan);
    folder.add(PlainCharacter{"Бес"});
    ItemValues armour;
    armour.kind = 'a';
    armour.defence = "2";
    armour.health = "10";
    const auto item = EncodeItemLines(armour);
    folder.addItem("Ян", "Body", "Кольчуга", item[0] + "\r\n" + item[1] + "\r\n");
  }
  CharacterRecord record() const { return CharacterLinesFromBytes(tk::readFileBytes(hero / "Ян.hed")); }
  // The games whose battles the chronicle counts, by their marks, each with
  // its three lines.
  std::vector<int> countedGames() const {
    tk::InputFile file(hero / "Ян.chr");
    const std::uint64_t counted = SavedChronicleLength(file, record());
    const std::string bytes = tk::readFileBytes(hero / "Ян.chr").substr(0, counted);
    std::vector<int> games;
    int lines = 3;
    for (const ChronicleLine& line : ReadChronicleLines(tk::cp1251ToUtf8(bytes))) {
      EXPECT_TRUE(line.problem.empty()) << "line " << line.number << ": " << line.problem;
      if (const auto mark = ReadBattleMark(line.text)) {
        EXPECT_EQ(lines, 3) << "a battle before line " << line.number << " is not whole";
        games.push_back((mark->when.hour - 10) * 3600 + mark->when.minute * 60 + mark->when.second);
        lines = 0;
        continue;
      }
      EXPECT_EQ(line.text, "Ян ударил Беса = " + std::to_string(games.empty() ? -1 : games.back()));
      ++lines;
    }
    EXPECT_EQ(lines, 3) << "the last battle is not whole";
    return games;
  }
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(hero)) names.insert(e.path().filename().string());
    return names;
  }
};

// Two battles saved, then a third game killed as it enters each of its system
// calls that change files in turn (its start, its early save, its battle-end
// save: every state a kill can leave), each time followed by a game that is
// played to its end. Every battle whose save put
// its record in place counts, and only those; the record's experience is ten
// for each; the hero stays at -5; and after the next start nothing is left
// but the hero's own files.
TEST_F(KilledGame, KilledAtEachCallOfAGameNoSavedBattleIsLostAndNothingStays) {
  std::vector<int> saved;
  int game = 0;
  for (; game < 2; ++game) {
    GameFixture g;
    PlayGame(g, game);
    ASSERT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
    saved.push_back(game);
  }
  const std::set<std::string> own = {".Ян.lock", "Equipement", "Ян.JPG", "Ян.chr", "Ян.hed"};
  const auto from = std::chrono::steady_clock::now();
  int steps = 0, committed = 0, leftovers = 0;
  for (int n = 1;; ++n) {
    const int killed = game++;
    const auto run = velloran::testing::RunKilledAtCall(
        [&] {
          GameFixture g;
          PlayGame(g, killed);
          if (!g.boxes.errors.empty()) ::_exit(2);
        },
        n, velloran::testing::Calls::ChangingFiles);
    if (!run.traced) GTEST_SKIP() << "the system lets no test trace its child";
    const std::string when = "killed at call " + std::to_string(n);
    if (!run.killed) {
      ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "the game failed";
    }
    // The killed game's battle counts if its record came: it bears its stamp.
    const CharacterRecord after = record();
    if (after[0] == StampLine(When(killed))) {
      saved.push_back(killed);
      ++committed;
    }
    EXPECT_EQ(DecodedCharacterLines(after)[3], "-5") << when;
    leftovers += entries() != own;

    GameFixture next;
    StartGame(next, game);
    EXPECT_EQ(entries(), own) << when << ": after the next start";
    FinishGame(next, game);
    ASSERT_TRUE(next.boxes.errors.empty()) << when << ": " << next.boxes.errors.front();
    saved.push_back(game++);
    EXPECT_EQ(entries(), own) << when;
    EXPECT_EQ(countedGames(), saved) << when;
    const CharacterRecord decoded = DecodedCharacterLines(record());
    EXPECT_EQ(decoded[15], std::to_string(10 * saved.size())) << when << ": the experience of the saved battles";
    EXPECT_EQ(decoded[3], "-5") << when;
    if (::testing::Test::HasFailure()) break;
    if (!run.killed) break;
    ++steps;
  }
  std::printf(
      "  killed at each of %d calls that change files (%.1f s): %d kills came after the record was in place, %d left "
      "files\n",
      steps, std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count(), committed, leftovers);
  EXPECT_GT(committed, 0);
  EXPECT_GT(leftovers, 0) << "no kill left a temporary for the next start to remove";
}

}  // namespace
}  // namespace velloran
