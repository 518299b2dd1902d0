/*
 * Checks how the recorded text of fights is cut back into battles and added up for the hero. The
 * sample events are encoded by Chronicle and read by ReadBattles under the hero's name, and one
 * test passes the result on to SumBattles. Two kinds of boundary are covered: the gold lines that
 * close a fight, and date marks, which also give a battle its time. The other cases cover the
 * exact form of a mark, an unreadable line and a hero whose name the codes drop.
 */
#include "files/chronicle.h"
#include "toolkit/atomic_write.h"
#include "toolkit/case_fold.h"
#include "toolkit/cp1251.h"
#include "toolkit/input_file.h"
#include "toolkit/line_appender.h"
#include "toolkit/lines.h"
#include "toolkit/paths.h"
#include "workshop/battles.h"
#include "workshop_fixture.h"

namespace workshop::testing {
namespace {

// A chronicle as the game records it: each event text through the chronicle's codes.
std::string Chronicle(const std::vector<std::string>& events) {
  // Nothing is put between the events, so each encoded line has to bring its own line ending.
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
// Nobody dies and no gold line follows, so this fight has no end of its own: it stays Undecided
// and runs until a mark or the end of the text.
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
  // Lost and undecided fights count as well: dealt is 16 + 6 + 4 = 26 and taken is 2 + 35 + 3 =
  // 40.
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
  // Refused are text after the mark, a mark without numbers, an ordinary event, a one-digit second
  // and a letter among the digits.
  for (const char* other : {"== Бой 07 03 2024 18 05 09 == ударил Яна = 3", "== Бой ==", "Ян защищается",
                            "== Бой 07 03 2024 18 05 9 ==", "== Бой 07 03 2024 18 05 0a =="})
    EXPECT_FALSE(velloran::ReadBattleMark(other)) << other;
}

TEST(WorkshopBattles, AnUnreadableLineIsShownAndCountsForNothing) {
  const std::string text = Chronicle({"Ян ударил Крысаа = 7"}) + "garbage\r\n" + Chronicle({"Крыса ударил Яна = 2"});
  const std::vector<Battle> battles = ReadBattles(text, "Ян");
  ASSERT_EQ(battles.size(), 1u);
  EXPECT_EQ(battles[0].lines[1], "(строка 2 не читается)");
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

}  // namespace
}  // namespace workshop::testing
