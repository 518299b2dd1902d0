// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/battles.h"

#include "data_folder_fixture.h"
#include "files/character_record.h"
#include "files/chronicle.h"
#include "toolkit/atomic_write.h"
#include "toolkit/cp1251.h"

namespace workshop::testing {
namespace {

// A chronicle as the game records it: each event text through the chronicle's codes.
std::string Chronicle(const std::vector<std::string>& events) {
  std::string text;
  for (const std::string& e : events) text += velloran::EncodeChronicleLine(e);
  return text;
}

const std::vector<std::string> Won = {
    "Ян ударил Крысаа = 7",
    "Крыса ударил Яна = 2",
    "Ян ударил Крысаа = 9Крыса убит!Ян получил 120 опыта",
    "Ян получил 57 золота",
};
// The Monster's blow kills the hero; the tick's last record repeats the gold line.
const std::vector<std::string> Lost = {
    "Ян подходит к Орку",
    "Орк ударил Яна = 15",
    "Ян применил заклинание \"Молня\" на Орка = 6",
    "Орк ударил Яна = 20Ян убит!Орк получил 90 опыта",
    "Орк получил 40 золота",
    "Орк получил 40 золота",
};
const std::vector<std::string> Left = {"Ян защищается", "Волк ударил Яна = 3", "Ян выстрелил в Волка = 4"};

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(WorkshopBattles, AChronicleWithoutMarksEndsEachBattleAfterItsGold) {
  const std::vector<Battle> battles = ReadBattles(Chronicle(Joined({Won, Lost, Left})), "Ян");
  ASSERT_EQ(battles.size(), 3u);
  const struct {
    const char* opponent;
    Outcome outcome;
    std::int64_t dealt, taken, experience, gold;
    std::size_t lines;
    int firstLine;
  } expected[] = {
      {"Крыса", Outcome::Won, 16, 2, 120, 57, 4, 1},
      {"Орк", Outcome::Lost, 6, 35, 0, 0, 6, 5},
      {"Волк", Outcome::Undecided, 4, 3, 0, 0, 3, 11},
  };
  for (std::size_t i = 0; i < battles.size(); ++i) {
    const Battle& b = battles[i];
    EXPECT_EQ(b.opponent, expected[i].opponent) << i;
    EXPECT_EQ(b.outcome, expected[i].outcome) << i;
    EXPECT_EQ(b.dealt, expected[i].dealt) << i;
    EXPECT_EQ(b.taken, expected[i].taken) << i;
    EXPECT_EQ(b.experience, expected[i].experience) << i;
    EXPECT_EQ(b.gold, expected[i].gold) << i;
    EXPECT_EQ(b.lines.size(), expected[i].lines) << i;
    EXPECT_EQ(b.firstLine, expected[i].firstLine) << i;
    EXPECT_FALSE(b.when) << i;
  }
  EXPECT_EQ(battles[0].lines[2], "Ян ударил Крысаа = 9Крыса убит!Ян получил 120 опыта");
  const BattleTotals totals = SumBattles(battles);
  EXPECT_EQ(totals.won, 1);
  EXPECT_EQ(totals.lost, 1);
  EXPECT_EQ(totals.undecided, 1);
  EXPECT_EQ(totals.dealt, 26);
  EXPECT_EQ(totals.taken, 40);
  EXPECT_EQ(totals.experience, 120);
  EXPECT_EQ(totals.gold, 57);
}

TEST(WorkshopBattles, MarksSeparateBattlesThatNoGoldLineEnds) {
  tk::DateTime first{2024, 3, 7, 18, 5, 9};
  tk::DateTime second{2024, 3, 8, 9, 0, 0};
  const std::string text =
      Chronicle(Joined({{velloran::BattleMarkText(first)}, Left, {velloran::BattleMarkText(second)}, Won}));
  const std::vector<Battle> battles = ReadBattles(text, "Ян");
  ASSERT_EQ(battles.size(), 2u);
  EXPECT_EQ(WhenText(battles[0].when), "07.03.2024 18:05:09");
  EXPECT_EQ(battles[0].outcome, Outcome::Undecided);
  EXPECT_EQ(battles[0].lines, Left);
  EXPECT_EQ(battles[0].firstLine, 2);
  EXPECT_EQ(WhenText(battles[1].when), "08.03.2024 09:00:00");
  EXPECT_EQ(battles[1].outcome, Outcome::Won);
  EXPECT_EQ(battles[1].gold, 57);
  // The forge reads a mark as one more chronicle line.
  EXPECT_EQ(velloran::DecodeChronicle(text).front(), "== Бой 07 03 2024 18 05 09 ==");
}

TEST(WorkshopBattles, TheMarkIsRecognisedExactly) {
  const tk::DateTime when{2031, 12, 31, 23, 59, 58};
  const auto read = velloran::ReadBattleMark(velloran::BattleMarkText(when));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->when.year, 2031);
  EXPECT_EQ(read->when.second, 58);
  for (const char* other : {"== Бой 07 03 2024 18 05 09 == ударил Яна = 3", "== Бой ==", "Ян защищается",
                            "== Бой 07 03 2024 18 05 9 ==", "== Бой 07 03 2024 18 05 0a =="})
    EXPECT_FALSE(velloran::ReadBattleMark(other)) << other;
}

// The mark of a battle names its record and both sides; the older marks, the
// date and time alone, still read.
TEST(WorkshopBattles, AMarkNamesItsRecordAndBothSidesAndOlderMarksStillRead) {
  const tk::DateTime when{2024, 3, 7, 18, 5, 9};
  const struct {
    const char* hero;
    const char* monster;
    const char* kept;  // the hero's name as the chronicle keeps it
  } names[] = {{"Ян", "Бес", "Ян"}, {"Злой Волк", "Бес \"Старый\"", "Злой Волк"}, {"Bob", "", ""}};
  for (const auto& n : names) {
    const velloran::BattleMark mark{when, 42u, n.hero, n.monster};
    const std::string text = velloran::MarkText(mark);
    const auto read = velloran::ReadBattleMark(velloran::DecodeChronicle(velloran::EncodeBattleMark(mark)).front());
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(WhenText(read->when), "07.03.2024 18:05:09");
    EXPECT_EQ(read->record, 42u);
    EXPECT_EQ(read->hero, n.kept) << text;
    EXPECT_EQ(read->monster, velloran::ChronicleForm(n.monster)) << text;
  }
  EXPECT_EQ(velloran::MarkText({when, 42u, "Ян", "Бес"}),
            "== Бой 07 03 2024 18 05 09 запись 0000000042 \"Ян\" против \"Бес\" ==");
  const auto older = velloran::ReadBattleMark("== Бой 07 03 2024 18 05 09 ==");
  ASSERT_TRUE(older);
  EXPECT_FALSE(older->record);
  EXPECT_FALSE(older->hero);
  for (const char* other :
       {"== Бой 07 03 2024 18 05 09 запись 42 ==", "== Бой 07 03 2024 18 05 09 запись 0000000042 \"Ян ==",
        "== Бой 07 03 2024 18 05 09 запись 0000000042 \"Ян\" и \"Бес\" ==",
        "== Бой 07 03 2024 18 05 09 запись 9999999999 =="})
    EXPECT_FALSE(velloran::ReadBattleMark(other)) << other;
}

// Battles marked before the marks held names are read by the name the hero
// had then: the side named as the file is now, else the side that acted first.
TEST(WorkshopBattles, OlderBattlesOfARenamedHeroAreStillTheHeros) {
  const std::string text = Chronicle(Joined({{velloran::BattleMarkText({2024, 3, 7, 18, 5, 9})}, Won, Lost, Left}));
  const std::vector<Battle> asThen = ReadBattles(text, "Ян");
  const std::vector<Battle> asNow = ReadBattles(text, "Ярослав");
  ASSERT_EQ(asNow.size(), 3u);
  ASSERT_EQ(asThen.size(), asNow.size());
  for (std::size_t i = 0; i < asNow.size(); ++i) {
    EXPECT_EQ(asNow[i].outcome, asThen[i].outcome) << i;
    EXPECT_EQ(asNow[i].opponent, asThen[i].opponent) << i;
    EXPECT_EQ(asNow[i].dealt, asThen[i].dealt) << i;
    EXPECT_EQ(asNow[i].taken, asThen[i].taken) << i;
    EXPECT_EQ(asNow[i].experience, asThen[i].experience) << i;
    EXPECT_EQ(asNow[i].gold, asThen[i].gold) << i;
  }
  EXPECT_EQ(asNow[0].outcome, Outcome::Won);
  EXPECT_EQ(asNow[0].opponent, "Крыса");
  // A battle whose mark names the sides needs no guess: here the Monster's
  // blow is its first line (manual control records only the end).
  const std::vector<Battle> marked =
      ReadBattles(Chronicle({velloran::MarkText({{2024, 3, 9, 9, 0, 0}, 1u, "Ян", "Орк"}),
                             "Орк ударил Яна = 20Ян убит!Орк получил 90 опыта", "Орк получил 40 золота"}),
                  "Ярослав");
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].outcome, Outcome::Lost);
  EXPECT_EQ(marked[0].opponent, "Орк");
  EXPECT_EQ(marked[0].taken, 20);
}

TEST(WorkshopBattles, AnUnreadableLineIsShownAndCountsForNothing) {
  const std::string text = Chronicle({"Ян ударил Крысаа = 7"}) + "garbage\r\n" + Chronicle({"Крыса ударил Яна = 2"});
  const std::vector<Battle> battles = ReadBattles(text, "Ян");
  ASSERT_EQ(battles.size(), 1u);
  EXPECT_EQ(battles[0].lines[1], "(строка 2 не читается: нет кода конца строки)");
  EXPECT_EQ(battles[0].dealt, 7);
  EXPECT_EQ(battles[0].taken, 2);
}

TEST(WorkshopBattles, ALatinHerosLinesAreTheOnesWithoutAName) {
  // "Bob" leaves no trace in the chronicle: his lines begin with the verb.
  const std::vector<Battle> battles = ReadBattles(Chronicle({"Bob ударил Крысаа = 5", "Крыса ударил Boba = 1"}), "Bob");
  ASSERT_EQ(battles.size(), 1u);
  EXPECT_EQ(battles[0].dealt, 5);
  EXPECT_EQ(battles[0].taken, 1);
  EXPECT_EQ(battles[0].opponent, "Крыса");
}

// A battle whose save was cut off before the hero's record came, and a line a
// kill tore, are shown as not saved and count for nothing; the battles before
// them count. The view reads the file a line at a time, and a battle's lines
// when asked for.
TEST_F(DataFolderTest, ABattleTheRecordNeverGotIsShownNotSaved) {
  velloran::testing::WriteFile(hero("Ян") / "Ян.hed", velloran::testing::CharacterBytes({"Ян"}));
  const velloran::CharacterRecord record = velloran::ReadCharacterFile(hero("Ян") / "Ян.hed");
  const velloran::BattleMark saved{{2024, 3, 7, 18, 5, 9}, velloran::RecordValuesMark(record), "Ян", "Крыса"};
  velloran::BattleMark cut = saved;
  cut.when = {2024, 3, 8, 9, 0, 0};
  cut.record = saved.record.value() + 1;
  std::string text = velloran::EncodeBattleMark(saved);
  for (const std::string& e : Won) text += velloran::EncodeChronicleLine(e);
  text += velloran::EncodeBattleMark(cut);
  for (const std::string& e : Lost) text += velloran::EncodeChronicleLine(e);
  text += velloran::EncodeChronicleLine("Ян ударил Орка = 5").substr(0, 9);
  velloran::testing::WriteFile(hero("Ян") / "Ян.chr", tk::utf8ToCp1251(text));

  const std::vector<Battle> battles = ReadHeroBattles(data, "Ян");
  ASSERT_EQ(battles.size(), 2u);
  EXPECT_EQ(battles[0].outcome, Outcome::Won);
  EXPECT_EQ(battles[0].gold, 57);
  EXPECT_EQ(battles[1].outcome, Outcome::NotSaved);
  EXPECT_EQ(OutcomeTitle(battles[1].outcome), "Не сохранён");
  const BattleTotals totals = SumBattles(battles);
  EXPECT_EQ(totals.won, 1);
  EXPECT_EQ(totals.lost, 0);
  EXPECT_EQ(totals.notSaved, 1);
  EXPECT_EQ(totals.taken, 2);
  EXPECT_EQ(BattleLines(battles[0]), Won);
  std::vector<std::string> cutLines = Lost;
  cutLines.push_back("(строка 13 не читается: нет кода конца строки)");
  EXPECT_EQ(BattleLines(battles[1]), cutLines);
  // The same battle once its record came is the hero's won battle.
  tk::writeFileAtomically(hero("Ян") / "Ян.hed", velloran::RecordBytes(record));
  std::filesystem::resize_file(hero("Ян") / "Ян.chr",
                               tk::utf8ToCp1251(velloran::EncodeBattleMark(saved) + Chronicle(Won)).size());
  EXPECT_EQ(SumBattles(ReadHeroBattles(data, "Ян")).notSaved, 0);
}

}  // namespace
}  // namespace workshop::testing
