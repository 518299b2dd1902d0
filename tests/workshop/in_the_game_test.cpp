// SPDX-License-Identifier: GPL-3.0-or-later
// What the workshop shows for a hero is what the game does with it: a hero
// made from a template with a new item, loaded by the game through the driver.
#include <map>
#include <sstream>

#include "data_folder_fixture.h"
#include "files/item.h"
#include "game/equipment.h"
#include "support/program.h"
#include "toolkit/error.h"
#include "workshop/battle_start.h"
#include "workshop/battles.h"
#include "workshop/characters.h"
#include "workshop/items.h"

namespace workshop::testing {
namespace {

const velloran::EquipmentSlot& Slot(std::string_view folder) { return *velloran::FindEquipmentSlot(folder); }

// Runs the driver in the data folder and returns what it printed.
std::string Drive(const fs::path& data, const std::string& script) {
  const velloran::testing::ProgramRun run =
      velloran::testing::RunProgram(VELLORAN_SCRIPT, {"--data", data.string()}, script);
  EXPECT_EQ(run.status, 0) << run.out;
  return run.out;
}

std::map<std::string, std::string> StateLines(const std::string& out) {
  std::map<std::string, std::string> values;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

std::string Totals(const velloran::EquipmentBonus& e) {
  std::ostringstream out;
  out << e.Health << " " << e.Mana << " " << e.Streight << " " << e.Dexterity << " " << e.Intellegence << " "
      << e.Wisdom << " " << e.MinAt << " " << e.MaxAt << " " << e.Defence;
  return out.str();
}

// The driver escapes a carriage return as \r.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\r' ? std::string("\\r") : std::string(1, c);
  return out;
}

using WorkshopInTheGame = DataFolderTest;

TEST_F(WorkshopInTheGame, AHeroFromATemplateWithANewItemStartsAsTheWorkshopShowed) {
  MakeCharacter(data, {"Ян", "Воин", true, velloran::testing::TinyJpeg(90, 90)});
  // A sword that sorts before the warrior's own, so the game takes it.
  velloran::ItemValues sword;
  sword.kind = 'o';
  sword.minAt = "4";
  sword.maxAt = "11";
  sword.health = "15";
  sword.streight = "3";
  sword.dexterity = "2";
  SaveItem(data, "Ян", Slot("RightArm"), {"Клинок", "", sword, velloran::testing::TinyJpeg(66, 81)});
  velloran::ItemValues ring;
  ring.kind = 'r';
  ring.defence = "2";
  ring.wisdom = "25";
  SaveItem(data, "Ян", Slot("Ring"), {"Перстень", "", ring, velloran::testing::TinyJpeg(21, 21)});

  const BattleStart shown = PreviewBattleStart(data, "Ян");
  ASSERT_EQ(shown.error, "");
  const std::vector<SlotView> slots = ReadEquipment(data, "Ян");
  ASSERT_EQ(slots[0].items.size(), 2u);
  EXPECT_EQ(slots[0].items[0].name, "Клинок");
  EXPECT_TRUE(slots[0].items[0].equipped);
  EXPECT_FALSE(slots[0].items[1].equipped);

  std::string script = "type Form3.Edit1 Ян\ntype Form3.Edit2 Крыса\nclick Form3.Button1\n";
  for (const auto& [field, value] : shown.sheet) script += "get Form2." + field + "\n";
  script += "get Form1.HeroAP\n";
  for (const velloran::EquipmentSlot& slot : velloran::EquipmentSlots)
    script += "get Form2." + std::string(slot.picture) + " hint\n";
  script += "state\n";
  const std::string out = Drive(data, script);

  std::string expected;
  for (const auto& [field, value] : shown.sheet) expected += value + "\n";
  expected += shown.actionPoints + "\n";
  for (const std::string& hint : shown.hints) expected += Escaped(hint) + "\n";
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  const auto state = StateLines(out.substr(expected.size()));
  EXPECT_EQ(state.at("HeroBonus"), Totals(shown.totals));
  EXPECT_EQ(state.at("HealPotions"), std::to_string(shown.healPotions));
  EXPECT_EQ(state.at("TwoHanded"), shown.twoHanded ? "1" : "0");

  // And the values are the ones the item and the template give: the sword's
  // attack range with the strength's share, its health on the template's.
  EXPECT_EQ(shown.totals.MinAt, 4);
  EXPECT_EQ(shown.totals.MaxAt, 11);
  EXPECT_EQ(shown.totals.Wisdom, 25);
  EXPECT_NE(shown.hints[0].find("Клинок\rОдноручное оружие\rАтака 4-11\r+ 15 ЕЖ"), std::string::npos) << shown.hints[0];
  EXPECT_NE(shown.hints[5].find("Перстень\rКольцо\rЗащита 2\r+ 25 Мудрость"), std::string::npos) << shown.hints[5];
}

TEST_F(WorkshopInTheGame, UnsavedValuesArePreviewedWithoutTouchingTheFiles) {
  const std::string before = bytes(hero("Воин") / "Воин.hed");
  RecordValues values = *ReadCharacter(data, "Воин")->values;
  values.value(10) = "28";  // dexterity 28: five action points
  const BattleStart start = PreviewBattleStart(data, "Воин", {{"Воин.hed", RecordFileBytes(values)}});
  EXPECT_EQ(start.error, "");
  EXPECT_EQ(start.actionPoints, "5");
  EXPECT_EQ(bytes(hero("Воин") / "Воин.hed"), before);
  // Taking the sword away in the preview leaves the attack to strength alone.
  const BattleStart unarmed = PreviewBattleStart(data, "Воин", {{"Equipement/RightArm/Меч.wep", ""}});
  EXPECT_EQ(unarmed.error, "");
  EXPECT_EQ(unarmed.totals.MinAt, 0);
  EXPECT_EQ(unarmed.hints[0], "");
  EXPECT_TRUE(fs::exists(hero("Воин") / "Equipement/RightArm/Меч.wep"));
}

// The preview plays in a scratch folder handed to the game: the process's
// working folder is never entered, so it may even be gone.
TEST_F(WorkshopInTheGame, APreviewNeedsNoWorkingFolder) {
  const fs::path old = fs::current_path();
  const fs::path gone = fs::absolute("preview-working-folder");
  fs::create_directories(gone);
  fs::current_path(gone);
  fs::remove(gone);
  RecordValues values = *ReadCharacter(data, "Воин")->values;
  values.value(10) = "28";
  const BattleStart saved = PreviewBattleStart(data, "Воин");
  const BattleStart edited = PreviewBattleStart(data, "Воин", {{"Воин.hed", RecordFileBytes(values)}});
  fs::current_path(old);
  EXPECT_EQ(saved.error, "");
  EXPECT_EQ(saved.actionPoints, "4");
  EXPECT_EQ(edited.error, "");
  EXPECT_EQ(edited.actionPoints, "5");
}

TEST_F(WorkshopInTheGame, APreviewShowsTheErrorTheGameWouldShow) {
  fs::remove(hero("Воин") / "Equipement/RightArm/Меч.jpg");
  const BattleStart start = PreviewBattleStart(data, "Воин");
  EXPECT_NE(start.error.find("Меч.jpg"), std::string::npos) << start.error;
  EXPECT_TRUE(start.actions.empty());
}

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Two battles played by the game: one left undecided, one won. The battles
// the workshop reads from the chronicle bring what the game's sheets show.
TEST_F(WorkshopInTheGame, TheBattlesOfAChronicleTheGameWroteAddUpAsTheGamePlayedThem) {
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  const std::string start =
      "type Form3.Edit1 Ян\ntype Form3.Edit2 Крыса\nclick Form3.Button1\n"
      "get Form2.Health\nget Form2.Gold\nget Form4.Health\n"
      "clock 2024-03-07 18:05:09\nclick Form1.Image6\ntick Form1.Timer1\n";
  const std::string end = "get Form2.Health\nget Form2.Gold\nget Form4.Health\nget Form2.Now\nclose Form1\n";
  std::string fight;
  for (int i = 0; i < 12; ++i)
    fight += "random 3\nclick Form1.Image4\ntick Form1.Timer1\nclick Form1.Image7\ntick Form1.Timer1\n";
  const std::vector<std::string> left = Lines(Drive(data, start + "click Form1.Image4\ntick Form1.Timer1\n" + end));
  const std::vector<std::string> won = Lines(Drive(data, start + fight + end));
  ASSERT_GE(left.size(), 7u);
  ASSERT_GE(won.size(), 7u);
  auto number = [](const std::string& text) { return std::stoll(text); };

  const std::vector<Battle> battles = ReadHeroBattles(data, "Ян");
  ASSERT_EQ(battles.size(), 2u);
  EXPECT_EQ(WhenText(battles[0].when), "07.03.2024 18:05:09");
  EXPECT_EQ(battles[0].opponent, "Крыса");
  EXPECT_EQ(battles[0].outcome, Outcome::Undecided);
  EXPECT_EQ(battles[0].dealt, number(left[2]) - number(left[5]));
  EXPECT_EQ(battles[0].taken, number(left[0]) - number(left[3]));
  EXPECT_EQ(battles[0].gold, 0);

  EXPECT_EQ(battles[1].outcome, Outcome::Won);
  EXPECT_EQ(battles[1].opponent, "Крыса");
  EXPECT_EQ(battles[1].dealt, number(won[2]) - number(won[5]));
  EXPECT_EQ(battles[1].taken, number(won[0]) - number(won[3]));
  EXPECT_EQ(battles[1].gold, number(won[4]) - number(won[1]));
  EXPECT_GT(battles[1].experience, 0);
  const BattleTotals totals = SumBattles(battles);
  EXPECT_EQ(totals.won, 1);
  EXPECT_EQ(totals.undecided, 1);
  EXPECT_EQ(totals.gold, battles[1].gold);
}

// The workshop had the hero open while the game fought with it and saved it:
// saving the workshop's edits then would wipe out what the battle brought.
// The game's battles of a hero stay the hero's after a rename: each battle's
// mark names both sides, so the view finds the hero's lines whatever the
// hero is called now; the chronicle's lines are as the game wrote them.
TEST_F(WorkshopInTheGame, ARenamedHeroKeepsItsHistory) {
  MakeCharacter(data, {"Ратибор", "Воин", true, ""});
  std::string fight = "type Form3.Edit1 Ратибор\ntype Form3.Edit2 Крыса\nclick Form3.Button1\n";
  for (int i = 0; i < 12; ++i)
    fight += "random 3\nclick Form1.Image4\ntick Form1.Timer1\nclick Form1.Image7\ntick Form1.Timer1\n";
  Drive(data, "clock 2024-03-07 18:05:09\n" + fight + "close Form1\n");
  Drive(data, "clock 2024-03-08 09:00:00\n" + fight + "close Form1\n");
  const std::vector<Battle> before = ReadHeroBattles(data, "Ратибор");
  ASSERT_EQ(before.size(), 2u);
  const std::string chronicle = bytes(hero("Ратибор") / "Ратибор.chr");
  std::vector<std::vector<std::string>> lines;
  for (const Battle& b : before) lines.push_back(BattleLines(b));

  RenameCharacter(data, "Ратибор", "Ратислав");
  EXPECT_EQ(bytes(hero("Ратислав") / "Ратислав.chr"), chronicle);
  const std::vector<Battle> after = ReadHeroBattles(data, "Ратислав");
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].outcome, before[i].outcome) << i;
    EXPECT_EQ(after[i].opponent, "Крыса") << i;
    EXPECT_EQ(after[i].dealt, before[i].dealt) << i;
    EXPECT_EQ(after[i].taken, before[i].taken) << i;
    EXPECT_EQ(after[i].experience, before[i].experience) << i;
    EXPECT_EQ(after[i].gold, before[i].gold) << i;
    EXPECT_EQ(BattleLines(after[i]), lines[i]) << i;
  }
  EXPECT_EQ(SumBattles(after).won, 2);
  EXPECT_GT(SumBattles(after).dealt, 0);
  EXPECT_GT(SumBattles(after).experience, 0);
}

TEST_F(WorkshopInTheGame, ASaveOverAHeroTheGameSavedMeanwhileIsRefused) {
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  const RecordValues opened = *ReadCharacter(data, "Ян")->values;
  std::string fight =
      "type Form3.Edit1 Ян\ntype Form3.Edit2 Крыса\nclick Form3.Button1\nclick Form1.Image6\n"
      "tick Form1.Timer1\n";
  for (int i = 0; i < 12; ++i)
    fight += "random 3\nclick Form1.Image4\ntick Form1.Timer1\nclick Form1.Image7\ntick Form1.Timer1\n";
  Drive(data, fight + "close Form1\n");
  const std::string played = bytes(hero("Ян") / "Ян.hed");
  const RecordValues afterBattle = *ReadCharacter(data, "Ян")->values;
  ASSERT_NE(afterBattle.value(16), opened.value(16)) << "the battle brought experience";

  RecordValues edited = opened;
  edited.value(19) = "49";
  try {
    SaveCharacter(data, "Ян", edited, {}, &opened);
    ADD_FAILURE() << "the workshop's old values were written over the battle's";
  } catch (const tk::Error& e) {
    EXPECT_NE(std::string(e.what()).find("изменился"), std::string::npos) << e.what();
  }
  EXPECT_EQ(bytes(hero("Ян") / "Ян.hed"), played);

  // Opened again, the edit goes through and keeps the battle's experience.
  edited = afterBattle;
  edited.value(19) = "49";
  SaveCharacter(data, "Ян", edited, {}, &afterBattle);
  const RecordValues saved = *ReadCharacter(data, "Ян")->values;
  EXPECT_EQ(saved.value(19), "49");
  EXPECT_EQ(saved.value(16), afterBattle.value(16));
}

}  // namespace
}  // namespace workshop::testing
