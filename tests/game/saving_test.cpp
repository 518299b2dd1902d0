// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/saving.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "files/character_record.h"
#include "files/chronicle.h"
#include "files/digit_tables.h"
#include "files/files_fixture.h"
#include "files/names.h"
#include "game/recording.h"
#include "names/battle_window_names.h"
#include "names/fields.h"
#include "names/start_dialog_names.h"
#include "support/character_folder.h"
#include "support/child.h"
#include "support/control_names.h"
#include "support/file_limit.h"
#include "support/kill_at_call.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"

namespace velloran {
namespace {

using testing::ByName;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

std::string Digits(std::uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::string(10 - digits.size(), '0') + digits;
}

struct SavingTest : ::testing::Test {
  ScratchFolder scratch;
  testing::FilesWorld w;
  World& world = w.world;
  const CharacterSheet& hero = world.hero();

  SavingTest() {
    (*world.Form3)[StartDialog::Edit1].setText("Ян");
    (*world.Form3)[StartDialog::Edit2].setText("Волк");
    (*world.Form1)[BattleWindow::Label1].setText("Ян");
    (*world.Form1)[BattleWindow::Label2].setText("Волк");
    const std::pair<const char*, const char*> fields[] = {
        {"Gold", "10"},        {"Health", "45"},      {"MaxHealth", "40"},      {"Mana", "20"},
        {"MaxMana", "20"},     {"Streight", "14"},    {"MaxStreight", "12"},    {"Dexterity", "9"},
        {"MaxDexterity", "9"}, {"Intellegence", "5"}, {"MaxIntellegence", "5"}, {"Wisdom", "7"},
        {"MaxWisdom", "7"},    {"Now", "250"},        {"Next", "1000"}};
    for (auto [name, text] : fields) ByName(hero.form(), name).setText(text);
    world.HeroBonus.Health = 5;
    world.HeroBonus.Streight = 2;
    world.HealPotions = 30;
    world.ManaPotions = 0;
    WriteBytes("Characters/Ян/Ян.hed", "old\r\n");
  }
  CharacterRecord Saved(const char* path = "Characters/Ян/Ян.hed") {
    return DecodedCharacterLines(CharacterLinesFromBytes(ReadBytes(path)));
  }
  // The start's early save of the hero named in Edit1, from the record on disk
  // as the start reads it.
  void earlySave() {
    const std::string& name = (*world.Form3)[StartDialog::Edit1].text();
    const OpenCharacter character = OpenCharacter::Open(world.data, name);
    CharacterRecord raw;
    const std::filesystem::path file = std::filesystem::path("Characters") / name / (name + ".hed");
    if (std::filesystem::exists(file)) raw = CharacterLinesFromBytes(ReadBytes(file));
    EarlySave(world, character, raw, ReadHeroChronicle(character, raw));
  }
  // The record the battle-end save would write now, as the hero's file.
  void writeRecord(std::string_view line1 = "ab") {
    WriteBytes("Characters/Ян/Ян.hed", RecordBytes(BuildHeroRecord(world, line1)));
  }
  // The mark the battle-end save writes now: the clock's time, the record's
  // values, the two names.
  BattleMark markNow() {
    return {w.clock.time, RecordValuesMark(BuildHeroRecord(world, StampLine(w.clock.time))), "Ян", "Волк"};
  }
  std::string mark() { return MarkText(markNow()); }
};

TEST_F(SavingTest, TheRecordTakesTheEquipmentOffTheCurrentValues) {
  const CharacterRecord r = BuildHeroRecord(world, "xv");
  EXPECT_EQ(r[0], "xv");
  EXPECT_EQ(r[1], "Ян");
  const char* expected[] = {"10", "40", "40", "20", "20",  "12",   "12", "9", "9",
                            "5",  "5",  "7",  "7",  "250", "1000", "30", "0"};
  const CharacterRecord decoded = DecodedCharacterLines(r);
  for (std::size_t line = 3; line <= 19; ++line) EXPECT_EQ(decoded[line - 1], expected[line - 3]) << "line " << line;
  EXPECT_EQ(r[2], EncodeDigits("10", GoldDigits));
}

TEST_F(SavingTest, NegativeAndLongValuesKeepEverySignAndDigit) {
  hero.setText(Field::Streight, "-3");  // -3 less the bonus 2
  hero.setText(Field::Health, "2");     // alive: 2 less the bonus 5
  hero.setText(Field::Next, "128000000");
  hero.setText(Field::MaxMana, "007");
  const CharacterRecord decoded = DecodedCharacterLines(BuildHeroRecord(world, ""));
  EXPECT_EQ(decoded[7], "-5");
  EXPECT_EQ(decoded[3], "-3");
  EXPECT_EQ(decoded[16], "128000000");
  EXPECT_EQ(decoded[6], "007");
}

// A lost battle is not the hero's end: the battle-end save stores the health
// of a hero at 0 or below as its absolute value (the equipment taken off), at
// least 1.
TEST_F(SavingTest, AHeroWhoLostIsSavedAliveAtTheHealthsAbsoluteValueAtLeastOne) {
  const struct {
    const char* health;
    std::int32_t bonus;
    const char* saved;
  } cases[] = {
      {"-4", 0, "4"},
      {"0", 0, "1"},
      {"-4", 5, "9"},
      {"0", 5, "5"},
      {"3", 5, "-2"},
      {"-1", -1, "1"},
      {"-2147483648", 0, "2147483647"},
  };
  for (const auto& c : cases) {
    hero.setText(Field::Health, c.health);
    world.HeroBonus.Health = c.bonus;
    EXPECT_EQ(DecodedCharacterLines(BuildHeroRecord(world, ""))[3], c.saved) << c.health << " with " << c.bonus;
  }
}

// The early save writes back the values the start read, whatever the sheet
// shows: a hero saved at -5 health, alive in battle through +10 armour, stays
// at -5 (the lost-hero rule is the battle-end save's), and values whose sum
// with the equipment would pass the bound come back as they were.
TEST_F(SavingTest, TheEarlySaveWritesBackTheValuesAsReadEvenOfAHeroSavedBelowZero) {
  const struct {
    const char* what;
    const char* health;
    const char* streight;
  } cases[] = {
      {"saved at -5", "-5", "14"},
      {"saved at 0", "0", "14"},
      {"at the bound", "2147483647", "-2147483648"},
  };
  for (const auto& c : cases) {
    testing::PlainCharacter plain{"Ян"};
    plain.values[1] = c.health;
    plain.values[5] = c.streight;
    WriteBytes("Characters/Ян/Ян.hed", testing::CharacterBytes(plain));
    const CharacterRecord read = Saved();
    // The start's equipment and battle change the sheet, never what is written back.
    world.HeroBonus.Health = 10;
    world.HeroBonus.Streight = -7;
    hero.setText(Field::Health, "3");
    earlySave();
    const CharacterRecord written = Saved();
    for (std::size_t line = 3; line <= 19; ++line)
      EXPECT_EQ(written[line - 1], read[line - 1]) << c.what << ", line " << line;
    EXPECT_EQ(written[3], c.health) << c.what;
  }
}

TEST_F(SavingTest, EarlySaveWritesTheRecordWithANoiseCode) {
  writeRecord();
  w.random.queue.push_back(3);
  earlySave();
  const std::string bytes = ReadBytes("Characters/Ян/Ян.hed");
  EXPECT_EQ(bytes, RecordBytes(BuildHeroRecord(world, NoiseCodes[3])));
  EXPECT_EQ(Saved()[3], "40");
  EXPECT_EQ(CharacterLinesFromBytes(bytes)[1], "Ян");
}

TEST_F(SavingTest, AFailedSaveLeavesTheOldFileByteForByte) {
  hero.setText(Field::Wisdom, "семь");
  try {
    BattleEndSave(world);
    FAIL() << "no error";
  } catch (const tk::Error& e) {
    EXPECT_STREQ(e.what(), "'семь' is not a valid integer value");
  }
  EXPECT_EQ(ReadBytes("Characters/Ян/Ян.hed"), "old\r\n");

  hero.setText(Field::Wisdom, "7");
  (*world.Form1)[BattleWindow::Label1].setText("Ян 😀");  // no Windows-1251 form
  EXPECT_THROW(BattleEndSave(world), tk::Error);
  EXPECT_EQ(ReadBytes("Characters/Ян/Ян.hed"), "old\r\n");
  {
    testing::SmallFileLimit limit(4);  // the disk full
    EXPECT_THROW(earlySave(), tk::Error);
  }
  EXPECT_EQ(ReadBytes("Characters/Ян/Ян.hed"), "old\r\n");
  const auto left =
      std::distance(std::filesystem::directory_iterator("Characters/Ян"), std::filesystem::directory_iterator());
  EXPECT_EQ(left, 1) << "no temporary file stays behind";
}

TEST_F(SavingTest, ACharacterWithoutFolderIsNotCreated) {
  (*world.Form3)[StartDialog::Edit1].setText("Новый");
  EXPECT_THROW(earlySave(), tk::Error);
  EXPECT_FALSE(std::filesystem::exists("Characters/Новый"));
  (*world.Form3)[StartDialog::Edit1].setText("../Ян");
  EXPECT_THROW(earlySave(), tk::Error);
  EXPECT_THROW(BattleEndSave(world), tk::Error);
}

TEST_F(SavingTest, BattleEndSaveStampsTheRecordAndKeepsTheChronicleBeside) {
  w.clock.time = tk::DateTime{2024, 3, 7, 18, 5, 9};
  (*world.Form1)[BattleWindow::LastEvent].setText("Ян получил 120 опыта");
  RecordChronicle(world);
  BattleEndSave(world);
  const CharacterRecord raw = CharacterLinesFromBytes(ReadBytes("Characters/Ян/Ян.hed"));
  EXPECT_EQ(raw[0], EncodeDigits("07.03.2024?}18:05:09", StampDigits));
  EXPECT_EQ(raw[0], EncodeDigits("07.03.202418:05:09", StampDigits));
  EXPECT_EQ(Saved()[3], "40");
  const std::string first =
      "== Бой 07 03 2024 18 05 09 запись " + Digits(RecordValuesMark(raw)) + " \"Ян\" против \"Волк\" ==";
  EXPECT_EQ(DecodeChronicle(tk::cp1251ToUtf8(ReadBytes("Characters/Ян/Ян.chr"))),
            (std::vector<std::string>{first, "Ян получил 120 опыта"}));

  // The next battle's chronicle is added behind the first, after its own mark.
  w.clock.time = tk::DateTime{2024, 3, 8, 9, 0, 0};
  (*world.Form1)[BattleWindow::Memo2].setText("");
  (*world.Form1)[BattleWindow::LastEvent].setText("Волк убит!");
  RecordChronicle(world);
  BattleEndSave(world);
  EXPECT_EQ(DecodeChronicle(tk::cp1251ToUtf8(ReadBytes("Characters/Ян/Ян.chr"))),
            (std::vector<std::string>{first, "Ян получил 120 опыта", mark(), "Волк убит!"}));
}

TEST_F(SavingTest, TemplatesKeepOnlyTheRecord) {
  for (const char* name : {"Воин", "Лучник", "Маг", "Монах"}) {
    EXPECT_TRUE(IsTemplateName(name));
    WriteBytes(std::string("Characters/") + name + "/" + name + ".hed", "chronicle\r\nold\r\n");
    (*world.Form3)[StartDialog::Edit1].setText(name);
    (*world.Form1)[BattleWindow::LastEvent].setText("Удар");
    RecordChronicle(world);
    BattleEndSave(world);
    const std::filesystem::path folder = std::filesystem::path("Characters") / name;
    EXPECT_FALSE(std::filesystem::exists(folder / (std::string(name) + ".chr"))) << name;
    const std::string bytes = ReadBytes(folder / (std::string(name) + ".hed"));
    EXPECT_EQ(bytes, RecordBytes(BuildHeroRecord(world, StampLine(world.app.clock.now()))));
  }
  for (const char* name : {"воин", "Воин ", "Маги"}) EXPECT_FALSE(IsTemplateName(name)) << name;
}

TEST_F(SavingTest, AFailedRecordWriteDoesNotAppendTheChronicleTwice) {
  (*world.Form1)[BattleWindow::LastEvent].setText("Удар");
  RecordChronicle(world);
  WriteBytes("Characters/Ян/Ян.chr", tk::utf8ToCp1251(EncodeChronicleLine("Раньше")));
  // The record cannot replace a folder, so the first attempt fails.
  std::filesystem::remove("Characters/Ян/Ян.hed");
  std::filesystem::create_directories("Characters/Ян/Ян.hed/inside");
  EXPECT_THROW(BattleEndSave(world), tk::Error);
  EXPECT_EQ(DecodeChronicle(tk::cp1251ToUtf8(ReadBytes("Characters/Ян/Ян.chr"))), std::vector<std::string>{"Раньше"});
  std::filesystem::remove_all("Characters/Ян/Ян.hed");
  BattleEndSave(world);
  EXPECT_EQ(DecodeChronicle(tk::cp1251ToUtf8(ReadBytes("Characters/Ян/Ян.chr"))),
            (std::vector<std::string>{"Раньше", mark(), "Удар"}));
  EXPECT_EQ(Saved()[3], "40");
}

TEST_F(SavingTest, ARecordThatFailsTakesTheBattleBackOutOfTheChronicle) {
  const struct {
    const char* what;
    std::optional<std::string> chronicle;  // none: the hero has no chronicle yet
  } cases[] = {
      {"behind earlier battles", tk::utf8ToCp1251(EncodeChronicleLine("Раньше"))},
      {"in a chronicle this save made", std::nullopt},
  };
  (*world.Form1)[BattleWindow::LastEvent].setText("Удар");
  RecordChronicle(world);
  for (const auto& c : cases) {
    std::filesystem::remove("Characters/Ян/Ян.chr");
    if (c.chronicle) WriteBytes("Characters/Ян/Ян.chr", *c.chronicle);
    // The record cannot replace a folder.
    std::filesystem::remove_all("Characters/Ян/Ян.hed");
    std::filesystem::create_directories("Characters/Ян/Ян.hed/inside");
    EXPECT_THROW(BattleEndSave(world), tk::Error) << c.what;
    if (c.chronicle)
      EXPECT_EQ(ReadBytes("Characters/Ян/Ян.chr"), *c.chronicle) << c.what;
    else
      EXPECT_FALSE(std::filesystem::exists("Characters/Ян/Ян.chr")) << c.what;
  }
}

TEST_F(SavingTest, AnUnreadableChronicleStopsTheSaveBeforeAnythingIsWritten) {
  (*world.Form1)[BattleWindow::LastEvent].setText("Удар");
  RecordChronicle(world);
  std::filesystem::create_directories("Characters/Ян/Ян.chr");
  EXPECT_THROW(BattleEndSave(world), tk::Error);
  EXPECT_EQ(ReadBytes("Characters/Ян/Ян.hed"), "old\r\n");
}

ino_t Inode(const char* path) {
  struct stat s {};
  ::stat(path, &s);
  return s.st_ino;
}

std::vector<std::string> ChronicleTexts(const std::string& bytes) {
  std::vector<std::string> texts;
  for (const ChronicleLine& line : ReadChronicleLines(tk::cp1251ToUtf8(bytes)))
    texts.push_back(line.problem.empty() ? line.text : "<damaged>");
  return texts;
}

TEST_F(SavingTest, TheBattleIsAppendedToTheChronicleWhichIsNeverRewritten) {
  // Bytes the game never wrote stay as they are: nothing before the end is read.
  const std::string earlier = "not a chronicle line\r\n" + tk::utf8ToCp1251(EncodeChronicleLine("Раньше"));
  WriteBytes("Characters/Ян/Ян.chr", earlier);
  const ino_t before = Inode("Characters/Ян/Ян.chr");
  (*world.Form1)[BattleWindow::LastEvent].setText("Удар");
  RecordChronicle(world);
  BattleEndSave(world);
  EXPECT_EQ(ReadBytes("Characters/Ян/Ян.chr"),
            earlier + tk::utf8ToCp1251(EncodeBattleMark(markNow()) + EncodeChronicleLine("Удар")));
  EXPECT_EQ(Inode("Characters/Ян/Ян.chr"), before);
}

// A line a kill tore is cut before the next battle, never glued to it nor kept.
TEST_F(SavingTest, ALineTornByACrashIsCutBeforeTheNextBattle) {
  const std::string whole = tk::utf8ToCp1251(EncodeChronicleLine("Раньше"));
  for (const std::string& torn : {whole.substr(0, 5), whole.substr(0, whole.size() - 1)}) {
    WriteBytes("Characters/Ян/Ян.chr", whole + torn);
    (*world.Form1)[BattleWindow::Memo2].setText("");
    (*world.Form1)[BattleWindow::LastEvent].setText("Удар");
    RecordChronicle(world);
    world.heroChronicle.reset();  // a new game's look at the chronicle
    BattleEndSave(world);
    EXPECT_EQ(ChronicleTexts(ReadBytes("Characters/Ян/Ян.chr")), (std::vector<std::string>{"Раньше", mark(), "Удар"}));
  }
}

TEST_F(SavingTest, AChronicleThatFailsMidwayIsTakenBackTheRecordStaysAndTheRetryAppendsTheBattleOnce) {
  std::string earlier;
  for (int i = 0; i < 40; ++i) earlier += tk::utf8ToCp1251(EncodeChronicleLine("Раньше"));
  WriteBytes("Characters/Ян/Ян.chr", earlier);
  for (int i = 0; i < 30; ++i) {
    (*world.Form1)[BattleWindow::LastEvent].setText("Удар " + std::to_string(i));
    RecordChronicle(world);
  }
  {
    // Room for a few lines behind the earlier ones, not for the whole battle.
    testing::SmallFileLimit limit(earlier.size() + 10);
    EXPECT_THROW(BattleEndSave(world), tk::Error);
  }
  EXPECT_EQ(ReadBytes("Characters/Ян/Ян.chr"), earlier);
  EXPECT_EQ(ReadBytes("Characters/Ян/Ян.hed"), "old\r\n") << "the record was written after a failed chronicle";
  BattleEndSave(world);
  EXPECT_EQ(Saved()[3], "40");
  const std::vector<std::string> texts = ChronicleTexts(ReadBytes("Characters/Ян/Ян.chr"));
  ASSERT_EQ(texts.size(), 71u);
  EXPECT_EQ(texts[39], "Раньше");
  EXPECT_EQ(texts[40], mark());
  EXPECT_EQ(texts[41], "Удар 0");
  EXPECT_EQ(texts[70], "Удар 29");
}

// A child that closes the battle window over and over until it is killed.
pid_t SaveForever(World& world) {
  return velloran::testing::RepeatUntilKilled([&world](long) {
    try {
      BattleEndSave(world);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "the save failed: %s\n", e.what());
      ::_exit(1);
    }
  });
}

TEST_F(SavingTest, KilledInTheMiddleOfSavesTheRecordIsWholeTheBattlesAreWholeAndNothingIsLeftOver) {
  std::vector<std::string> battle;
  for (int i = 0; i < 300; ++i) {
    battle.push_back("Ян бьет Волка на " + std::to_string(i));
    (*world.Form1)[BattleWindow::LastEvent].setText(battle.back());
    RecordChronicle(world);
  }
  const std::string record = RecordBytes(BuildHeroRecord(world, StampLine(world.app.clock.now())));
  const std::set<std::string> allowed = {"Ян.hed", "Ян.chr", ".Ян.hed.tmp"};
  std::mt19937 random(1222);
  for (int kill = 0; kill < 25; ++kill) {
    const pid_t child = SaveForever(world);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "a save failed in the child";
    for (const auto& e : std::filesystem::directory_iterator("Characters/Ян"))
      EXPECT_EQ(allowed.count(e.path().filename().string()), 1u) << e.path();
    EXPECT_EQ(ReadBytes("Characters/Ян/Ян.hed"), record) << "after kill " << kill;
  }
  BattleEndSave(world);
  EXPECT_FALSE(std::filesystem::exists("Characters/Ян/.Ян.hed.tmp"));
  // Each line is the battle's next one, or the mark that begins a save, or a
  // line torn by a kill (then the save that was killed ends there). No torn
  // line is glued to the next, and every save that was not killed is whole.
  const std::string bytes = tk::cp1251ToUtf8(ReadBytes("Characters/Ян/Ян.chr"));
  std::size_t next = 0, wholeBattles = 0;
  for (const ChronicleLine& line : ReadChronicleLines(bytes)) {
    if (!line.problem.empty() || ReadBattleMark(line.text)) {
      next = 0;
      continue;
    }
    ASSERT_EQ(line.text, battle[next]) << "line " << line.number;
    if (++next == battle.size()) {
      ++wholeBattles;
      next = 0;
    }
  }
  EXPECT_EQ(next, 0u) << "the last save is whole";
  EXPECT_GE(wholeBattles, 26u);
}

// The record is the commit point of a battle: a battle whose save was cut off
// before its record came is cut by the next save; the battles before it, a
// record the workshop edited since, and one an early save wrote back since,
// keep theirs.
TEST_F(SavingTest, ABattleWhoseRecordNeverCameIsCutBeforeTheNextBattle) {
  const auto battle = [&](const std::string& line) {
    (*world.Form1)[BattleWindow::Memo2].setText("");
    (*world.Form1)[BattleWindow::LastEvent].setText(line);
    RecordChronicle(world);
  };
  // A first battle, saved: its record is in place.
  w.clock.time = tk::DateTime{2024, 3, 7, 18, 0, 0};
  battle("Первый");
  BattleEndSave(world);
  const std::string firstMark = mark();
  const std::string saved = ReadBytes("Characters/Ян/Ян.hed");
  const std::string kept = ReadBytes("Characters/Ян/Ян.chr");
  // A second one whose save was killed after the battle, before the record.
  const auto killedSave = [&](const std::string& tail) {
    WriteBytes("Characters/Ян/Ян.hed", saved);
    hero.setText(Field::Now, "260");
    w.clock.time = tk::DateTime{2024, 3, 7, 19, 0, 0};
    WriteBytes("Characters/Ян/Ян.chr",
               kept + tk::utf8ToCp1251(EncodeBattleMark(markNow()) + EncodeChronicleLine("Убит")) + tail);
    hero.setText(Field::Now, "250");
  };
  const struct {
    const char* what;
    std::string tail;
    std::function<void()> since;  // what happened to the record since
    std::vector<std::string> after;
  } cases[] = {
      {"the killed battle goes", "", [] {}, {firstMark, "Первый", "<next>", "Третий"}},
      {"with a line a kill tore",
       tk::utf8ToCp1251(EncodeChronicleLine("Полу")).substr(0, 7),
       [] {},
       {firstMark, "Первый", "<next>", "Третий"}},
      {"an early save wrote the record back", "", [&] { earlySave(); }, {firstMark, "Первый", "<next>", "Третий"}},
  };
  for (const auto& c : cases) {
    killedSave(c.tail);
    c.since();
    world.heroChronicle.reset();  // the next game's look
    w.clock.time = tk::DateTime{2024, 3, 8, 9, 0, 0};
    battle("Третий");
    const std::string next = mark();
    BattleEndSave(world);
    std::vector<std::string> expected = c.after;
    for (std::string& line : expected)
      if (line == "<next>") line = next;
    EXPECT_EQ(ChronicleTexts(ReadBytes("Characters/Ян/Ян.chr")), expected) << c.what;
    WriteBytes("Characters/Ян/Ян.chr", kept);
  }
  // A battle whose record came stays, whatever was done to the record after:
  // written back by an early save, edited in the workshop, its stamp kept, and
  // then written back by an early save, or saved by a battle that recorded no
  // line, the hero's values changed.
  const auto workshopEdit = [&] {
    CharacterValues values = DecodeCharacterValues(CharacterLinesFromBytes(ReadBytes("Characters/Ян/Ян.hed")));
    values.value(3) = "999";
    WriteBytes("Characters/Ян/Ян.hed", EncodeCharacterValues(values));
  };
  const struct {
    const char* what;
    std::function<void()> since;
  } keptCases[] = {
      {"an early save", [&] { earlySave(); }},
      {"the workshop's edit", workshopEdit},
      {"the workshop's edit, then an early save",
       [&] {
         workshopEdit();
         earlySave();
       }},
      {"a battle that recorded no line",
       [&] {
         earlySave();
         (*world.Form1)[BattleWindow::Memo2].setText("");
         hero.setText(Field::Mana, "3");  // a potion, say, under manual control
         w.clock.time = tk::DateTime{2024, 3, 7, 20, 0, 0};
         BattleEndSave(world);
         hero.setText(Field::Mana, "20");
       }},
  };
  for (const auto& c : keptCases) {
    WriteBytes("Characters/Ян/Ян.hed", saved);
    WriteBytes("Characters/Ян/Ян.chr", kept);
    c.since();
    world.heroChronicle.reset();
    w.clock.time = tk::DateTime{2024, 3, 8, 9, 0, 0};
    battle("Третий");
    BattleEndSave(world);
    const std::vector<std::string> texts = ChronicleTexts(ReadBytes("Characters/Ян/Ян.chr"));
    ASSERT_GE(texts.size(), 4u) << c.what;
    EXPECT_EQ(texts[0], firstMark) << c.what;
    EXPECT_EQ(texts[1], "Первый") << c.what;
    EXPECT_EQ(texts.back(), "Третий") << c.what;
  }
}

// What the start found of the chronicle holds only while the file is as it
// was: one written over in place meanwhile (same file, other bytes) is looked
// at again, never cut to the length the start saw.
TEST_F(SavingTest, AChronicleChangedSinceTheStartIsLookedAtAgain) {
  WriteBytes("Characters/Ян/Ян.chr", tk::utf8ToCp1251(EncodeChronicleLine("Раньше")));
  world.heroChronicle = ReadHeroChronicle(OpenCharacter::Open(world.data, "Ян"),
                                          CharacterLinesFromBytes(ReadBytes("Characters/Ян/Ян.hed")));
  const std::string more = tk::utf8ToCp1251(EncodeChronicleLine("Раньше") + EncodeChronicleLine("Снова"));
  std::ofstream("Characters/Ян/Ян.chr", std::ios::binary | std::ios::trunc) << more;
  (*world.Form1)[BattleWindow::LastEvent].setText("Удар");
  RecordChronicle(world);
  BattleEndSave(world);
  EXPECT_EQ(ChronicleTexts(ReadBytes("Characters/Ян/Ян.chr")),
            (std::vector<std::string>{"Раньше", "Снова", mark(), "Удар"}));
}

// A backup made with cp -al shares every file with the hero: the next battle
// grows only the hero's own chronicle, and the record is replaced, never
// written through.
TEST_F(SavingTest, ABackupMadeWithHardLinksKeepsItsBytes) {
  WriteBytes("Characters/Ян/Ян.chr", tk::utf8ToCp1251(EncodeChronicleLine("Раньше")));
  const std::string chronicle = ReadBytes("Characters/Ян/Ян.chr");
  std::filesystem::create_directories("backup");
  for (const char* file : {"Ян.hed", "Ян.chr"})
    std::filesystem::create_hard_link(std::string("Characters/Ян/") + file, std::string("backup/") + file);
  (*world.Form1)[BattleWindow::LastEvent].setText("Удар");
  RecordChronicle(world);
  earlySave();
  BattleEndSave(world);
  EXPECT_EQ(ReadBytes("backup/Ян.hed"), "old\r\n");
  EXPECT_EQ(ReadBytes("backup/Ян.chr"), chronicle);
  EXPECT_EQ(ChronicleTexts(ReadBytes("Characters/Ян/Ян.chr")), (std::vector<std::string>{"Раньше", mark(), "Удар"}));
  EXPECT_EQ(std::filesystem::hard_link_count("Characters/Ян/Ян.chr"), 1u);
}

// One game of the hero, as the start and the saves run it: the start looks at
// the chronicle with the record it read, the early save writes the record
// back, and the battle-end save adds a battle worth ten experience.
void PlayOneGame(SavingTest& t, int game) {
  World& world = t.world;
  const OpenCharacter hero = OpenCharacter::Open(world.data, "Ян");
  const CharacterRecord raw = CharacterLinesFromBytes(ReadBytes("Characters/Ян/Ян.hed"));
  world.heroChronicle = ReadHeroChronicle(hero, raw);
  t.hero.setText(Field::Now, DecodedCharacterLines(raw)[15]);
  t.earlySave();
  // A game takes more than a second: no two battles end in one.
  t.w.clock.time = tk::DateTime{2024, 3, 7, game / 3600 % 24, game / 60 % 60, game % 60};
  t.hero.add(Field::Now, 10);
  (*world.Form1)[BattleWindow::Memo2].setText("");
  for (int i = 0; i < 20; ++i) {
    (*world.Form1)[BattleWindow::LastEvent].setText("Ян бьет Волка на " + std::to_string(i));
    RecordChronicle(world);
  }
  BattleEndSave(world);
}

// The battles that count in the chronicle, as the next start finds them.
std::size_t CountedBattles() {
  const CharacterRecord raw = CharacterLinesFromBytes(ReadBytes("Characters/Ян/Ян.hed"));
  tk::InputFile file("Characters/Ян/Ян.chr");
  const std::uint64_t saved = SavedChronicleLength(file, raw);
  tk::InputFile again("Characters/Ян/Ян.chr");
  ChronicleReader reader(again);
  ChronicleLine line;
  std::uint64_t offset = 0;
  std::size_t battles = 0;
  while (reader.next(line, offset) && offset < saved) battles += line.problem.empty() && ReadBattleMark(line.text);
  return battles;
}

std::int64_t RecordedExperience() {
  return tk::toInt(DecodedCharacterLines(CharacterLinesFromBytes(ReadBytes("Characters/Ян/Ян.hed")))[15]);
}

// Games killed at random moments, and a game killed as it enters each of its
// system calls that change files in turn: the record is always whole, the
// chronicle's battles that count are exactly the record's (ten experience
// each), and no temporary is left but for the instant between its naming and
// its rename.
TEST_F(SavingTest, KilledAnywhereTheChroniclesBattlesAreTheRecordsAndNoTemporaryStays) {
  hero.setText(Field::Now, "0");
  writeRecord();
  std::mt19937 random(20240307);
  int game = 1, temporaries = 0;
  const auto check = [&](const std::string& when) {
    EXPECT_EQ(RecordedExperience() % 10, 0) << when;
    EXPECT_EQ(static_cast<std::int64_t>(CountedBattles()) * 10, RecordedExperience()) << when;
    for (const auto& e : std::filesystem::directory_iterator("Characters/Ян")) {
      const std::string name = e.path().filename().string();
      temporaries += name == ".Ян.hed.tmp" || name == ".Ян.chr.tmp";
      EXPECT_TRUE(name == "Ян.hed" || name == "Ян.chr" || name == ".Ян.hed.tmp") << when << ": " << name;
    }
  };
  for (int kill = 0; kill < 200; ++kill) {
    const int first = game;
    const pid_t child = velloran::testing::RepeatUntilKilled([&](long i) {
      try {
        PlayOneGame(*this, first + static_cast<int>(i));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "the game failed: %s\n", e.what());
        ::_exit(1);
      }
    });
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 12000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "a game failed in the child";
    game = first + 1000;  // the clock of the next child's games is later than any of these
    check("after kill " + std::to_string(kill));
  }
  std::printf("  %d of 200 kills left a temporary, which the next save removed\n", temporaries);
  // The next start removes what the last kill left, so each step below counts
  // only what its own kill leaves.
  RemoveSaveLeftovers(OpenCharacter::Open(world.data, "Ян"));
  EXPECT_FALSE(std::filesystem::exists("Characters/Ян/.Ян.hed.tmp"));
  const auto stepsFrom = std::chrono::steady_clock::now();
  int steps = 0, stepsLeavingOne = 0;
  for (int n = 1;; ++n) {
    temporaries = 0;
    // Only the calls that change files are counted: the child's calls for its
    // memory come and go with the parent's heap, and would shift the steps.
    const auto run = velloran::testing::RunKilledAtCall([&] { PlayOneGame(*this, game); }, n,
                                                        velloran::testing::Calls::ChangingFiles);
    if (!run.traced) GTEST_SKIP() << "the system lets no test trace its child";
    ++game;
    check("killed at call " + std::to_string(n));
    stepsLeavingOne += temporaries > 0;
    if (!run.killed) break;
    ++steps;
  }
  std::printf("  killed at each of %d steps (%.1f s)\n", steps,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - stepsFrom).count());
  // The early save's record and the battle-end save's: each named for one step.
  EXPECT_EQ(stepsLeavingOne, 2) << "of " << steps << " steps";
  PlayOneGame(*this, game);
  check("after the last game");
  EXPECT_FALSE(std::filesystem::exists("Characters/Ян/.Ян.hed.tmp"));
}

// A disk that fails one system call of the battle-end save, each in turn,
// with EIO or ENOSPC: a save that put its record in place has saved the
// battle, whatever fails after (a close, say) and says so; one that did not
// leaves the record and the battles as they were; and the player's retry adds
// the battle once, behind every battle before it. The same with a torn line
// behind the chronicle, and with a chronicle a backup shares.
TEST_F(SavingTest, AFailureAtAnyCallOfTheSaveLosesNoBattleAndTheRecordSaysWhetherItSaved) {
  w.clock.time = tk::DateTime{2024, 3, 7, 18, 0, 0};
  writeRecord();
  (*world.Form1)[BattleWindow::LastEvent].setText("Раньше");
  RecordChronicle(world);
  BattleEndSave(world);
  const std::string oldRecord = ReadBytes("Characters/Ян/Ян.hed");
  const std::string oldChronicle = ReadBytes("Characters/Ян/Ян.chr");
  const std::vector<std::string> before = ChronicleTexts(oldChronicle);
  ASSERT_EQ(before.size(), 2u);

  w.clock.time = tk::DateTime{2024, 3, 8, 9, 0, 0};
  hero.setText(Field::Now, "260");
  (*world.Form1)[BattleWindow::Memo2].setText("");
  for (const char* line : {"Ян ударил Волка = 5", "Волк убит!"}) {
    (*world.Form1)[BattleWindow::LastEvent].setText(line);
    RecordChronicle(world);
  }
  const std::string newRecord = RecordBytes(BuildHeroRecord(world, StampLine(w.clock.time)));
  std::vector<std::string> after = before;
  for (const std::string& line : {mark(), std::string("Ян ударил Волка = 5"), std::string("Волк убит!")})
    after.push_back(line);

  const struct {
    const char* what;
    std::function<void()> make;
  } variants[] = {
      {"behind whole battles", [] {}},
      {"behind a torn line", [&] { WriteBytes("Characters/Ян/Ян.chr", oldChronicle + oldChronicle.substr(0, 7)); }},
      {"in a chronicle a backup shares",
       [] {
         std::filesystem::create_directories("backup");
         std::filesystem::remove("backup/Ян.chr");
         std::filesystem::create_hard_link("Characters/Ян/Ян.chr", "backup/Ян.chr");
       }},
  };
  int failures = 0, savedAnyway = 0;
  for (const auto& v : variants) {
    for (const int error : {EIO, ENOSPC}) {
      for (int n = 1;; ++n) {
        const std::string when = std::string(v.what) + ", " + std::strerror(error) + " at call " + std::to_string(n);
        WriteBytes("Characters/Ян/Ян.hed", oldRecord);
        std::filesystem::remove("Characters/Ян/Ян.chr");
        WriteBytes("Characters/Ян/Ян.chr", oldChronicle);
        v.make();
        const std::string shared = ReadBytes("Characters/Ян/Ян.chr");
        world.heroChronicle = ReadHeroChronicle(OpenCharacter::Open(world.data, "Ян"),
                                                CharacterLinesFromBytes(ReadBytes("Characters/Ян/Ян.hed")));
        const auto run = velloran::testing::RunFailingAtCall(
            [&] {
              try {
                BattleEndSave(world);
              } catch (const std::exception&) {
                ::_exit(1);
              }
            },
            n, error);
        if (!run.traced) GTEST_SKIP() << "the system lets no test fail its child's calls";
        ASSERT_TRUE(WIFEXITED(run.status)) << when;
        const bool saved = WEXITSTATUS(run.status) == 0;
        const std::string record = ReadBytes("Characters/Ян/Ян.hed");
        ASSERT_TRUE(record == oldRecord || record == newRecord) << when;
        EXPECT_EQ(saved, record == newRecord)
            << when << ": the record is in place, the save said " << (saved ? "saved" : "failed");
        failures += !saved;
        if (!saved) {
          const CharacterRecord raw = CharacterLinesFromBytes(record);
          tk::InputFile file("Characters/Ян/Ян.chr");
          const std::uint64_t counted = SavedChronicleLength(file, raw);
          tk::InputFile again("Characters/Ян/Ян.chr");
          std::string bytes(counted, '\0');
          again.readAt(bytes.data(), bytes.size(), 0);
          EXPECT_EQ(ChronicleTexts(bytes), before) << when << ": the battles that count";
          BattleEndSave(world);  // the player closes the window again
        } else {
          savedAnyway += run.calls >= n;
        }
        EXPECT_EQ(ReadBytes("Characters/Ян/Ян.hed"), newRecord) << when;
        EXPECT_EQ(ChronicleTexts(ReadBytes("Characters/Ян/Ян.chr")), after) << when;
        if (std::filesystem::exists("backup/Ян.chr")) {
          EXPECT_EQ(ReadBytes("backup/Ян.chr"), shared) << when;
        }
        if (run.calls < n) break;  // the save made fewer calls: each has failed once
      }
    }
  }
  std::printf("  %d failed calls made the save fail, %d left it saved\n", failures, savedAnyway);
  EXPECT_GT(failures, 0);
  EXPECT_GT(savedAnyway, 0) << "no call after the record's rename failed";
}

}  // namespace
}  // namespace velloran
