// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>

#include "files/character_record.h"
#include "files/hero_lock.h"
#include "files/item.h"
#include "names/battle_window_names.h"
#include "names/fields.h"
#include "names/sheet_window_names.h"
#include "names/start_dialog_names.h"
#include "support/character_folder.h"
#include "support/child.h"
#include "support/game_fixture.h"
#include "toolkit/input_file.h"

namespace velloran {
namespace {

using testing::CharacterFolder;
using testing::GameFixture;
using testing::PlainCharacter;

// Starts games through the start dialog and checks what was loaded, shown, locked and written, on
// characters made afresh for each test. A start types two names and clicks the button; its outcome
// is read from the list of error boxes, which grows over repeated starts, and from which window is
// visible. Both characters are checked before anything is shown or saved, so a failed start must
// leave the dialog, the labels and the files as they were. In the encoded files, values[i] of a
// character stands on line i + 3.
std::string itemBytes(const ItemValues& v) {
  const auto lines = EncodeItemLines(v);
  return lines[0] + "\r\n" + lines[1] + "\r\n";
}

// The folder is declared before the game, so it is built first and outlives it. Naming it after
// the running test keeps the tests' files apart.
struct StartSequence : ::testing::Test {
  CharacterFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  GameFixture g;
  // Goes the player's way, through the edits and the button, and reports nothing itself: a test
  // looks at g.boxes.errors and the windows afterwards.
  void start(const std::string& hero, const std::string& monster) {
    g.dialog()[StartDialog::Edit1].setText(hero);
    g.dialog()[StartDialog::Edit2].setText(monster);
    g.app.click(g.dialog()[StartDialog::Button1]);
  }
};

// A network duel's host loads its Monster from the guest's private folder: the
// Monster's file, portrait and items come from there, the hero's from the data
// folder, and a name only the other folder holds is not found.
TEST_F(StartSequence, TheMonsterComesFromItsOwnDataFolder) {
  folder.add(PlainCharacter{"Ян"});
  const std::filesystem::path elsewhere = folder.root() / "elsewhere";
  PlainCharacter guest{"Гость"};
  // The second value is the health, here unlike the default so that the check below can tell whose
  // file was read.
  guest.values[1] = "77";
  testing::WriteFile(elsewhere / "Characters" / "Гость" / "Гость.hed", testing::CharacterBytes(guest));
  testing::WriteFile(elsewhere / "Characters" / "Гость" / "Гость.JPG", testing::TinyJpeg());
  ItemValues cap;
  cap.kind = 'h';
  cap.defence = "4";
  testing::WriteFile(elsewhere / "Characters" / "Гость" / "Equipement" / "Head" / "Шапка.wep", itemBytes(cap));
  testing::WriteFile(elsewhere / "Characters" / "Гость" / "Equipement" / "Head" / "Шапка.jpg", testing::TinyJpeg());
  // Must be set before the start, which reads the Monster from this folder while the hero still
  // comes from the ordinary one.
  g.world->monsterData = DataFolder(elsewhere, "соперник");
  start("Ян", "Гость");
  ASSERT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  EXPECT_EQ(g.monster().text(Field::Health), "77");
  EXPECT_EQ(g.world->MonsterBonus.Defence, 4);
  EXPECT_TRUE(g.monsterWindow()[SheetWindow::Image2].picture() != nullptr);

  GameFixture other;
  other.world->monsterData = DataFolder(elsewhere, "соперник");
  other.dialog()[StartDialog::Edit1].setText("Ян");
  other.dialog()[StartDialog::Edit2].setText("Ян");
  other.app.click(other.dialog()[StartDialog::Button1]);
  ASSERT_EQ(other.boxes.errors.size(), 1u);
  EXPECT_FALSE(other.battle().visible());
}

TEST_F(StartSequence, LoadsBothSidesEquipsPreparesAndSwitchesWindows) {
  PlainCharacter hero{"Ян"};
  PlainCharacter monster{"Бес"};
  monster.values = {"5", "40", "40", "0", "0", "35", "35", "7", "7", "3", "3", "4", "4", "0", "1000", "9x", "??"};
  folder.add(hero);
  folder.add(monster);
  ItemValues sword;
  sword.kind = 'o';
  sword.minAt = "3";
  sword.maxAt = "7";
  sword.streight = "2";
  folder.addItem("Ян", "RightArm", "Меч", itemBytes(sword));
  start("Ян", "Бес");
  ASSERT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  EXPECT_TRUE(g.battle().visible());
  EXPECT_FALSE(g.dialog().visible());
  EXPECT_EQ(g.text("Label1"), "Ян");
  EXPECT_EQ(g.text("Label2"), "Бес");
  EXPECT_EQ(g.hero().text(SheetWindow::Label9), "Ян");
  EXPECT_EQ(g.monster().text(SheetWindow::Label9), "Бес");
  EXPECT_TRUE(g.battle()[BattleWindow::Image1].picture());
  EXPECT_TRUE(g.battle()[BattleWindow::Image3].picture());
  // Strength 12 + 2 from the sword; derived values as preparation gives them.
  EXPECT_EQ(g.hero().text(Field::Streight), "14");
  // The item's strength goes into the current value only; the maximum keeps the 12 of the file.
  EXPECT_EQ(g.hero().text(Field::MaxStreight), "12");
  EXPECT_EQ(g.hero().text(Field::MinAt), "5");    // 3 + 14 div 6
  EXPECT_EQ(g.hero().text(Field::MaxAt), "10");   // 7 + 14 div 4
  EXPECT_EQ(g.hero().text(Field::Defence), "6");  // 0 + 14 div 3 + 2
  EXPECT_EQ(g.hero().text(Field::Resist), "9");   // 21 div 3 + 2
  EXPECT_EQ(g.text("HeroAP"), "4");
  EXPECT_EQ(g.text("MonsterAp"), "3");
  // The hero's reserves become the potion counts, and the hints of the two buttons repeat the same
  // numbers.
  EXPECT_EQ(g.world->HealPotions, 30);
  EXPECT_EQ(g.world->ManaPotions, 40);
  EXPECT_EQ(g.battle()[BattleWindow::Image42].hint(), "Вылечить(30)");
  EXPECT_EQ(g.battle()[BattleWindow::Image43].hint(), "Востановить маны(40)");
  // The Monster's reserves are never read; its strength unlocks its blows.
  EXPECT_TRUE(g.battle()[BattleWindow::Image4].visible());
  EXPECT_FALSE(g.battle()[BattleWindow::Image17].visible());
  EXPECT_TRUE(g.battle()[BattleWindow::Image18].visible());
  EXPECT_TRUE(g.battle()[BattleWindow::Image36].visible());
  // The Monster's blows are shown but cannot be clicked by the player.
  EXPECT_FALSE(g.battle()[BattleWindow::Image18].enabled());
  EXPECT_EQ(g.world->HeroBonus.Streight, 2);
  // The bonus keeps the bare 3 of the sword; the share that strength adds appears only in the
  // sheet's value.
  EXPECT_EQ(g.world->HeroBonus.MinAt, 3);
}

TEST_F(StartSequence, TheEarlySaveWritesBackTheValuesJustRead) {
  PlainCharacter hero{"Ян"};
  folder.add(hero);
  folder.add(PlainCharacter{"Бес"});
  ItemValues sword;
  sword.minAt = "1";
  sword.maxAt = "2";
  // Health and strength from the item would show up in the file if the save came after the bonuses
  // were added.
  sword.health = "25";
  sword.streight = "3";
  folder.addItem("Ян", "RightArm", "Меч", itemBytes(sword));
  start("Ян", "Бес");
  ASSERT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  const std::string saved = tk::readFileBytes(folder.folder("Ян") / "Ян.hed");
  const CharacterRecord lines = DecodedCharacterLines(CharacterLinesFromBytes(saved));
  for (std::size_t line = 3; line <= 19; ++line) EXPECT_EQ(lines[line - 1], hero.values[line - 3]) << "line " << line;
  EXPECT_EQ(CharacterLinesFromBytes(saved)[1], "Ян");
}

TEST_F(StartSequence, FailuresBeforeTheSwitchKeepTheDialogAndASecondAttemptCountsNothingTwice) {
  folder.add(PlainCharacter{"Ян"});
  folder.add(PlainCharacter{"Бес"});
  ItemValues sword;
  sword.minAt = "3";
  sword.maxAt = "7";
  sword.health = "5";
  // The item file is sound and only its picture is missing, so the start fails while it is dealing
  // with the equipment.
  folder.addItem("Ян", "RightArm", "Меч", itemBytes(sword), /*picture=*/false);
  start("Ян", "Бес");
  ASSERT_EQ(g.boxes.errors.size(), 1u);
  EXPECT_EQ(g.boxes.errors[0].rfind("Cannot open file \"Characters/Ян/Equipement/RightArm/Меч.jpg\".", 0), 0u)
      << g.boxes.errors[0];
  EXPECT_TRUE(g.dialog().visible());
  EXPECT_FALSE(g.battle().visible());
  testing::WriteFile(folder.folder("Ян") / "Equipement" / "RightArm" / "Меч.jpg", testing::TinyJpeg());
  start("Ян", "Бес");
  // Still the one error of the first attempt: the list is not emptied between starts.
  ASSERT_EQ(g.boxes.errors.size(), 1u) << g.boxes.errors.back();
  // A bonus left over from the failed attempt would make this 10 and the health 110.
  EXPECT_EQ(g.world->HeroBonus.Health, 5);
  EXPECT_EQ(g.hero().text(Field::Health), "105");
  EXPECT_TRUE(g.battle().visible());
}

TEST_F(StartSequence, EachLoadErrorReachesTheErrorBox) {
  struct Case {
    const char* what;
    std::function<void(const CharacterFolder&)> damage;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing portrait", [](const CharacterFolder& f) { std::filesystem::remove(f.folder("Ян") / "Ян.JPG"); },
       "Cannot open file \"Characters/Ян/Ян.JPG\". No such file or directory"},
      {"missing character file", [](const CharacterFolder& f) { std::filesystem::remove(f.folder("Ян") / "Ян.hed"); },
       "File not found"},
      {"corrupt portrait", [](const CharacterFolder& f) { testing::WriteFile(f.folder("Ян") / "Ян.JPG", "nonsense"); },
       "Cannot read picture"},
      {"reserve not a number",
       [](const CharacterFolder& f) {
         PlainCharacter c{"Ян"};
         c.values[15] = "";
         testing::WriteFile(f.folder("Ян") / "Ян.hed", testing::CharacterBytes(c));
       },
       "\"Characters/Ян/Ян.hed\", строка 18: '' is not a valid integer value"},
      {"short file", [](const CharacterFolder& f) { testing::WriteFile(f.folder("Ян") / "Ян.hed", "ab\r\nЯн\r\n"); },
       "\"Characters/Ян/Ян.hed\", строка 3: '' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    // The row's index in the table gives each case a folder of its own, so damage from one case
    // cannot reach the next.
    CharacterFolder own(std::string("errors_") + std::to_string(&c - cases.data()));
    GameFixture game;
    own.add(PlainCharacter{"Ян"});
    own.add(PlainCharacter{"Бес"});
    // The damage comes after both characters are written, since writing them again would mend it,
    // and before the click that reads them.
    c.damage(own);
    game.dialog()[StartDialog::Edit1].setText("Ян");
    game.dialog()[StartDialog::Edit2].setText("Бес");
    game.app.click(game.dialog()[StartDialog::Button1]);
    ASSERT_EQ(game.boxes.errors.size(), 1u) << c.what;
    // Only the beginning is compared, which leaves room for details after the message.
    EXPECT_EQ(game.boxes.errors[0].rfind(c.message, 0), 0u) << c.what << ": " << game.boxes.errors[0];
    EXPECT_TRUE(game.dialog().visible()) << c.what;
  }
}

TEST_F(StartSequence, LettersOfANameDifferingInCaseStillFindTheFolder) {
  folder.add(PlainCharacter{"Ян"});
  folder.add(PlainCharacter{"Бес"});
  // Both names differ from their folders only in case, in either direction: all capitals for the
  // hero, all small letters for the Monster.
  start("ЯН", "бес");
  EXPECT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  EXPECT_EQ(g.text("Label1"), "ЯН");  // the name stays as typed
}

TEST_F(StartSequence, ASecondGameOnAHeroInPlayIsRefusedAndItsDialogStays) {
  folder.add(PlainCharacter{"Ян"});
  folder.add(PlainCharacter{"Бес"});
  testing::Child first([] {
    // A local game would be destroyed when this function returns and would give up the hero before
    // the parent tries him; a static one lasts as long as the process.
    static GameFixture other;  // plays on until the child ends
    other.dialog()[StartDialog::Edit1].setText("Ян");
    other.dialog()[StartDialog::Edit2].setText("Бес");
    other.app.click(other.dialog()[StartDialog::Button1]);
    return other.battle().visible() ? 0 : 1;
  });
  ASSERT_TRUE(first.ready());
  const std::string before = tk::readFileBytes(folder.folder("Ян") / "Ян.hed");
  // Another spelling of the same name must run into the same lock, and the message repeats the
  // name as typed.
  start("ян", "Бес");
  ASSERT_EQ(g.boxes.errors.size(), 1u);
  EXPECT_EQ(g.boxes.errors[0], "Герой ян уже в игре.");
  EXPECT_TRUE(g.dialog().visible());
  EXPECT_FALSE(g.battle().visible());
  EXPECT_EQ(g.text("Label1"), "Имя") << "nothing of the hero was loaded";
  EXPECT_EQ(tk::readFileBytes(folder.folder("Ян") / "Ян.hed"), before);

  // The Monster is never written, so it is never locked.
  start("Бес", "Ян");
  EXPECT_EQ(g.boxes.errors.size(), 1u) << g.boxes.errors.back();
  EXPECT_TRUE(g.battle().visible());
  EXPECT_TRUE(HeroInPlay(DataFolder(folder.root()), "Бес"));
  // The child is let go only here, as its lock has to last through the checks above.
  EXPECT_EQ(WEXITSTATUS(first.finish()), 0);
}

// A start the game refused holds no lock, so the workshop can mend what the
// box named; the game holds only the hero of the start that went on.
TEST_F(StartSequence, ARefusedStartHoldsNoLockAndTheGameHoldsOnlyTheHeroItPlays) {
  folder.add(PlainCharacter{"Ян"});
  folder.add(PlainCharacter{"Бес"});
  ItemValues ring;
  ring.kind = 'r';
  ring.defence = "1";
  // Without its picture the ring stops the start after the hero has been found, which is when a
  // lock could be left behind.
  folder.addItem("Ян", "Ring", "Кольцо", itemBytes(ring), /*picture=*/false);
  start("Ян", "Бес");
  ASSERT_EQ(g.boxes.errors.size(), 1u);
  EXPECT_EQ(g.boxes.errors[0],
            "Cannot open file \"Characters/Ян/Equipement/Ring/Кольцо.jpg\". No such file or directory");
  EXPECT_TRUE(g.dialog().visible());
  EXPECT_FALSE(HeroInPlay(DataFolder(folder.root()), "Ян")) << "the refused hero stays locked";
  start("Нет", "Бес");  // no such hero: nothing to lock, the load fails
  // The second error adds to the first, so from here on a successful start must leave the count at
  // 2.
  EXPECT_EQ(g.boxes.errors.size(), 2u);
  EXPECT_FALSE(HeroInPlay(DataFolder(folder.root()), "Ян"));
  testing::WriteFile(folder.folder("Ян") / "Equipement" / "Ring" / "Кольцо.jpg", testing::TinyJpeg());
  start("Ян", "Бес");
  EXPECT_EQ(g.boxes.errors.size(), 2u) << g.boxes.errors.back();
  EXPECT_TRUE(g.battle().visible());
  EXPECT_TRUE(HeroInPlay(DataFolder(folder.root()), "Ян"));
  // The Monster of the running battle stays free.
  EXPECT_FALSE(HeroInPlay(DataFolder(folder.root()), "Бес"));
  g.world.reset();  // the game ends
  EXPECT_FALSE(HeroInPlay(DataFolder(folder.root()), "Ян"));
}

TEST_F(StartSequence, AHeroValueThatIsNoIntegerFailsTheLoadBeforeAnythingIsShown) {
  PlainCharacter hero{"Ян"};
  hero.values[1] = "9999999999";  // ten digits: the file can hold it, 32 bits cannot
  folder.add(hero);
  folder.add(PlainCharacter{"Бес"});
  const std::string before = tk::readFileBytes(folder.folder("Ян") / "Ян.hed");
  start("Ян", "Бес");
  ASSERT_EQ(g.boxes.errors.size(), 1u);
  EXPECT_EQ(g.boxes.errors[0], "\"Characters/Ян/Ян.hed\", строка 4: '9999999999' is not a valid integer value");
  EXPECT_TRUE(g.dialog().visible());
  EXPECT_FALSE(g.battle().visible());
  EXPECT_FALSE(g.battle()[BattleWindow::Image1].picture()) << "the portrait came before the check";
  EXPECT_EQ(g.text("Label1"), "Имя");
  // Neither name was set, so both sheets still show the same text of their design.
  EXPECT_EQ(g.hero().text(SheetWindow::Label9), g.monster().text(SheetWindow::Label9));
  EXPECT_EQ(tk::readFileBytes(folder.folder("Ян") / "Ян.hed"), before);
  // A corrected name can be tried at once.
  start("Бес", "Бес");
  EXPECT_EQ(g.boxes.errors.size(), 1u) << g.boxes.errors.back();
  EXPECT_TRUE(g.battle().visible());
}

// Every file below a folder with its bytes, a start's lock file left out.
std::map<std::string, std::string> Files(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = e.path().lexically_relative(root).generic_string();
    // The test for a regular file also leaves out the FIFO that one case below puts in place of a
    // portrait. Leaving out lock files matters because a refused start may create one, and that is
    // no change to a character.
    if (e.is_regular_file() && name.find(".lock") == std::string::npos) files[name] = tk::readFileBytes(e.path());
  }
  return files;
}

// Both characters are checked before the start sequence begins: a Monster (or
// a hero's later item) that cannot be loaded keeps the start dialog, with the
// error the sequence would stop at, and nothing written: no early save, no
// battle against a placeholder.
TEST_F(StartSequence, ACharacterThatCannotBeLoadedKeepsTheDialogAndEveryFilesBytes) {
  ItemValues shield;
  shield.kind = 'q';
  shield.defence = "4";
  const struct {
    const char* what;
    std::string monster;
    std::function<void(const CharacterFolder&)> damage;
    std::string message;
  } cases[] = {
      {"a misspelt Monster", "Бесс", [](const CharacterFolder&) {}, "File not found"},
      {"a Monster's value that is no integer", "Бес",
       [](const CharacterFolder& f) {
         PlainCharacter monster{"Бес"};
         // One more than 2147483647, the largest signed 32-bit value, so a check that merely looks
         // for digits would let it pass.
         monster.values[13] = "2147483648";  // line 16, the experience
         f.add(monster);
       },
       "\"Characters/Бес/Бес.hed\", строка 16: '2147483648' is not a valid integer value"},
      {"a FIFO as the Monster's portrait", "Бес",
       [](const CharacterFolder& f) {
         std::filesystem::remove(f.folder("Бес") / "Бес.JPG");
         ASSERT_EQ(::mkfifo((f.folder("Бес") / "Бес.JPG").c_str(), 0644), 0);
       },
       "Не удалось открыть \"Characters/Бес/Бес.JPG\": это не обычный файл."},
      {"a Monster's item whose picture is missing", "Бес",
       [&](const CharacterFolder& f) { f.addItem("Бес", "LeftArm", "Щит", itemBytes(shield), false); },
       "Cannot open file \"Characters/Бес/Equipement/LeftArm/Щит.jpg\". No such file or directory"},
      {"the hero's second item, a value that is no number", "Бес",
       [&](const CharacterFolder& f) {
         // The shield is complete, so it can be loaded; the error must come from the helmet
         // written next, which shows that checking does not end with the first good item.
         f.addItem("Ян", "LeftArm", "Щит", itemBytes(shield));
         testing::WriteFile(f.folder("Ян") / "Equipement" / "Head" / "Шлем.wep", "hpfobma\r\nt;\r\n");
       },
       "'' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    CharacterFolder own(std::string("unloadable_") + std::to_string(&c - cases));
    own.add(PlainCharacter{"Ян"});
    own.add(PlainCharacter{"Бес"});
    c.damage(own);
    // Taken after the damage and before the game exists, so the comparison at the end sees only
    // what the start did.
    const auto before = Files(own.root());
    GameFixture game;
    game.dialog()[StartDialog::Edit1].setText("Ян");
    game.dialog()[StartDialog::Edit2].setText(c.monster);
    game.app.click(game.dialog()[StartDialog::Button1]);
    ASSERT_EQ(game.boxes.errors.size(), 1u) << c.what;
    // The message is compared whole here, so a case fails if a different fault is reported first.
    EXPECT_EQ(game.boxes.errors[0], c.message) << c.what;
    EXPECT_TRUE(game.dialog().visible()) << c.what;
    EXPECT_FALSE(game.battle().visible()) << c.what;
    EXPECT_EQ(game.text("Label1"), "Имя") << c.what << ": nothing was shown";
    EXPECT_FALSE(game.battle()[BattleWindow::Image1].picture()) << c.what;
    // Covers both characters, and also notices a file that was added or removed, because the maps
    // are compared with their names.
    EXPECT_EQ(Files(own.root()), before) << c.what << ": a file changed";
  }
}

TEST_F(StartSequence, ANameInAnotherCaseSavesIntoTheFolderAsItIsSpelled) {
  folder.add(PlainCharacter{"Hero"});
  folder.add(PlainCharacter{"Бес"});
  start("hero", "Бес");
  ASSERT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  // Gives the battle a record to save; closing the window then writes the chronicle.
  g.battle()[BattleWindow::Memo2].setText("запись\r\n");
  g.app.requestClose(g.battle());
  EXPECT_TRUE(g.boxes.errors.empty()) << g.boxes.errors.front();
  EXPECT_TRUE(g.app.terminated());
  // The file takes the folder's spelling, "Hero", and not the "hero" that was typed.
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.folder("Hero") / "Hero.chr"));
  // Only the one folder, and nothing in it but the files the game keeps.
  std::vector<std::string> folders, files;
  for (const auto& e : std::filesystem::directory_iterator(folder.root() / "Characters"))
    folders.push_back(e.path().filename().string());
  for (const auto& e : std::filesystem::directory_iterator(folder.folder("Hero")))
    files.push_back(e.path().filename().string());
  // Directory order is not specified, so both lists are sorted. Names compare byte by byte: the
  // dot comes before letters, "JPG" before "chr", and Latin before Cyrillic.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"Hero", "Бес"}));
  // A save that followed the typed spelling would show up as "hero.hed" or "hero.chr" beside
  // these, and a temporary left by a save would show up too.
  EXPECT_EQ(files, (std::vector<std::string>{".Hero.lock", "Hero.JPG", "Hero.chr", "Hero.hed"}));
}

}  // namespace
}  // namespace velloran
