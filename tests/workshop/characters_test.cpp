// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/characters.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "data_folder_fixture.h"
#include "files/hero_lock.h"
#include "support/file_limit.h"
#include "toolkit/error.h"
#include "workshop/items.h"
#include "workshop/names.h"
#include "workshop/record.h"

namespace workshop::testing {
namespace {

using velloran::testing::WriteFile;
using WorkshopCharacters = DataFolderTest;

// The summary is compared with one put together from the record's own values, not with fixed
// numbers, so the bundled template can be rebalanced without touching the test. The argument of
// value() is the line's number in the .hed file.
TEST_F(WorkshopCharacters, ListsEveryCharacterWithItsLine) {
  const std::vector<CharacterEntry> all = ListCharacters(data);
  ASSERT_GE(all.size(), 4u);
  const auto warrior = std::find_if(all.begin(), all.end(), [](const CharacterEntry& e) { return e.name == "Воин"; });
  ASSERT_NE(warrior, all.end());
  EXPECT_TRUE(warrior->isTemplate);
  ASSERT_TRUE(warrior->values);
  const RecordValues& v = *warrior->values;
  EXPECT_EQ(SummaryLine(*warrior), "Е.Ж. " + v.value(4) + "/" + v.value(5) + " · опыт " + v.value(16) + "/" +
                                       v.value(17) + " · золото " + v.value(3));
  EXPECT_TRUE(fs::exists(warrior->portrait));
  // Strictly less, so the list is both sorted and free of repeated names.
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].name, all[i].name);
}

// Reading and writing must be exact inverses on the bundled records. Otherwise saving a character
// with nothing edited would still alter its file.
TEST_F(WorkshopCharacters, EveryBundledFileReadsAndWritesBackToTheSameBytes) {
  for (const CharacterEntry& entry : ListCharacters(data)) {
    // The values are optional: a record that cannot be read is still listed, with its problem in
    // their place. They are dereferenced below, so this has to be an assertion.
    ASSERT_TRUE(entry.values) << entry.name << ": " << entry.problem;
    const std::string file = bytes(entry.folder / (entry.name + ".hed"));
    EXPECT_EQ(RecordFileBytes(*entry.values), file) << entry.name;
  }
}

TEST_F(WorkshopCharacters, FieldsAreRefusedBeyondWhatTheirLineHolds) {
  const struct {
    int line;
    const char* text;
    bool refused;
  } cases[] = {
      {3, "0", false},      {3, "-2147483648", false}, {3, "2147483648", true},   {4, "", true},
      {4, "12a", true},     {16, "0000000001", false}, {17, "00000000001", true}, {18, "99999", false},
      {18, "100000", true}, {19, "-5", false},         {5, "+5", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FieldProblem(c.line, c.text).has_value(), c.refused) << c.line << ": " << c.text;
  // The refusal tells the maker how many digits the line holds, not just that the text is wrong.
  EXPECT_NE(FieldProblem(18, "100000")->find("5 цифр"), std::string::npos) << *FieldProblem(18, "100000");
}

TEST_F(WorkshopCharacters, ANewNameFollowsTheGameAndIsNotTakenInAnyLetterCase) {
  const fs::path root = data / "Characters";
  EXPECT_FALSE(NewCharacterNameProblem(root, "Ян"));
  EXPECT_FALSE(NewCharacterNameProblem(root, "Старый волк"));
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "tab\there", "смайл 😀"})
    EXPECT_TRUE(NewCharacterNameProblem(root, bad)) << bad;
  // The message quotes the character that holds the name, in its own spelling «Воин», whatever
  // letter case was typed.
  for (const char* taken : {"Воин", "воин", "ВОИН", "вОиН"}) {
    const auto problem = NewCharacterNameProblem(root, taken);
    ASSERT_TRUE(problem) << taken;
    EXPECT_NE(problem->find("«Воин»"), std::string::npos) << *problem;
  }
  // A folder renamed into another letter case of itself clashes with nothing.
  EXPECT_FALSE(NewCharacterNameProblem(root, "ВОИН", "Воин"));
  EXPECT_TRUE(NewCharacterNameProblem(root, "Маг", "Воин"));
}

// The refusal names the one rule broken, quoting the name as typed.
TEST_F(WorkshopCharacters, NamesAMakerCouldNotTellApartAreRefusedSayingWhy) {
  // The letter takes two bytes in UTF-8, so a name of n letters is 2n bytes long. The bounds are
  // in bytes: 121 letters are 242 and fit both, 122 are 244 and too long only for an item, 124 are
  // 248 and too long for a character as well.
  auto letters = [](int n) {
    std::string name;
    for (int i = 0; i < n; ++i) name += "я";
    return name;
  };
  const fs::path root = data / "Characters";
  const fs::path slot = hero("Воин") / "Equipement/Head";
  const struct {
    const char* label;
    std::string name;
    const char* character;  // words of the refusal of a character so named; null: taken
    const char* item;       // the same for an item
  } cases[] = {
      {"a plain name", "Ратибор", nullptr, nullptr},
      {"words with a space", "Старый волк", nullptr, nullptr},
      {"a hidden name", ".Тень", nullptr, nullptr},
      {"empty", "", "не может быть пустым", "не может быть пустым"},
      {"blank", "   ", "не может быть пустым", "не может быть пустым"},
      {"a space after", "Ратибор ", "«Ратибор » кончается пробелом", "«Ратибор » кончается пробелом"},
      {"a space before", " Ратибор", "« Ратибор» начинается с пробела", "« Ратибор» начинается с пробела"},
      {"one dot", ".", "«.» состоит из одних точек", "«.» состоит из одних точек"},
      {"two dots", "..", "«..» состоит из одних точек", "«..» состоит из одних точек"},
      {"three dots", "...", "«...» состоит из одних точек", "«...» состоит из одних точек"},
      {"a slash", "a/b", "знака «/»", "знака «/»"},
      {"a backslash", "a\\b", "знака «\\»", "знака «\\»"},
      {"a tab", "tab\there", "управляющий знак", "управляющий знак"},
      {"beyond Windows-1251", "смайл 😀", "«😀» нет в кодировке Windows-1251", "«😀» нет в кодировке"},
      {"as long as a file name holds", letters(121), nullptr, nullptr},
      {"too long for an item", letters(122), nullptr, "не больше 242 байт"},
      {"too long for a character", letters(124), "не больше 246 байт", "не больше 242 байт"},
  };
  for (const auto& c : cases) {
    // Both checks run on every name, each paired with the words expected of it. Null words mean
    // that the name must be accepted.
    for (const auto& [problem, words] : {std::pair{NewCharacterNameProblem(root, c.name), c.character},
                                         std::pair{NewItemNameProblem(slot, c.name), c.item}}) {
      if (!words) {
        EXPECT_FALSE(problem) << c.label << ": " << *problem;
        continue;
      }
      ASSERT_TRUE(problem) << c.label;
      EXPECT_NE(problem->find(words), std::string::npos) << c.label << ": " << *problem;
      // The maker typed a name without an extension, so the refusal must not speak of one.
      EXPECT_EQ(problem->find(".wep"), std::string::npos) << c.label << ": " << *problem;
      // One rule: no list of every rule there is.
      EXPECT_EQ(problem->find("Нельзя"), std::string::npos) << c.label << ": " << *problem;
    }
  }
  // The bound is also told in letters of this name's kind: 246 bytes at two each make 123.
  EXPECT_NE(NewCharacterNameProblem(root, letters(124))->find("не больше 123 ("), std::string::npos);
  // The same rules guard the operations themselves, not only the question asked beforehand: making
  // and renaming throw even if the caller never asked.
  EXPECT_THROW(MakeCharacter(data, {"Ян ", "Воин", true, ""}), tk::Error);
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  EXPECT_THROW(RenameCharacter(data, "Ян", "   "), tk::Error);
  EXPECT_TRUE(fs::exists(hero("Ян") / "Ян.hed"));
}

// What the game reads, the workshop reads on: the new rules are for new names only.
TEST_F(WorkshopCharacters, ACharacterMadeByHandUnderSuchANameStillOpensAndCanBeRenamed) {
  fs::copy(hero("Воин"), hero("Ратибор "), fs::copy_options::recursive);
  // The record is looked up under its folder's name, so the copy needs its .hed renamed to match,
  // trailing space included. Line two inside still says Воин, which does not keep the record from
  // being read.
  fs::rename(hero("Ратибор ") / "Воин.hed", hero("Ратибор ") / "Ратибор .hed");
  const auto entry = ReadCharacter(data, "Ратибор ");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->values) << entry->problem;
  // Only the new name has to pass the rules. Were the old one checked too, such a character could
  // never be mended.
  RenameCharacter(data, "Ратибор ", "Ратибор");
  EXPECT_TRUE(fs::exists(hero("Ратибор") / "Ратибор.hed"));
}

// The third argument says whether the equipment comes along; the fourth is the portrait's bytes,
// and when empty the source's portrait is taken. Ива is made from Ян, a character just made, to
// show that a source need not be a template.
TEST_F(WorkshopCharacters, MakesAHeroFromAnyCharacterWithOrWithoutItsEquipment) {
  const std::string portrait = velloran::testing::TinyJpeg(90, 90);
  MakeCharacter(data, {"Ян", "Воин", true, portrait});
  MakeCharacter(data, {"Ива", "Ян", false, ""});
  EXPECT_EQ(bytes(hero("Ян") / "Ян.JPG"), portrait);
  EXPECT_EQ(bytes(hero("Ива") / "Ива.JPG"), portrait);  // the source's own
  EXPECT_EQ(bytes(hero("Ян") / "Equipement/RightArm/Меч.wep"), bytes(hero("Воин") / "Equipement/RightArm/Меч.wep"));
  EXPECT_TRUE(fs::exists(hero("Ян") / "Equipement/RightArm/Меч.jpg"));
  EXPECT_FALSE(fs::exists(hero("Ива") / "Equipement"));
  const RecordValues made = *ReadCharacter(data, "Ян")->values;
  const RecordValues source = *ReadCharacter(data, "Воин")->values;
  EXPECT_EQ(made.name, "Ян");
  // The name is kept apart from the other lines, so these can be equal while the names differ.
  EXPECT_EQ(made.lines, source.lines);
  EXPECT_FALSE(fs::exists(hero("Ян") / "Ян.chr"));
}

// The first two makings are refused before they begin, one over a name taken in another letter
// case, the other for want of a source. The third fails halfway and has to clean up after itself.
TEST_F(WorkshopCharacters, ARefusedOrFailedMakingLeavesNothing) {
  EXPECT_THROW(MakeCharacter(data, {"воин", "Маг", true, ""}), tk::Error);
  EXPECT_THROW(MakeCharacter(data, {"Ян", "Нет такого", true, ""}), tk::Error);
  EXPECT_FALSE(fs::exists(hero("Ян")));
  {
    // The disk fills up in the middle of the equipment.
    velloran::testing::SmallFileLimit limit(3000);
    EXPECT_THROW(MakeCharacter(data, {"Ян", "Воин", true, velloran::testing::TinyJpeg(90, 90)}), tk::Error);
  }
  EXPECT_FALSE(fs::exists(hero("Ян")));
  EXPECT_TRUE(fs::exists(hero("Воин") / "Воин.hed"));
}

// The source's files are read as the game reads them: nothing through a link
// out of Characters/, no special file, nothing above the picture bound; the
// maker is told why, and nothing is made.
TEST_F(WorkshopCharacters, MakingFromACharacterWithFilesTheGameWouldNotReadMakesNothing) {
  // The files outside are copies of good ones, so the refusal can only come from where the link
  // leads.
  WriteFile(data / "outside/RightArm/Меч.wep", bytes(hero("Воин") / "Equipement/RightArm/Меч.wep"));
  WriteFile(data / "outside/RightArm/Меч.jpg", velloran::testing::TinyJpeg());
  fs::create_directories(hero("Ян"));
  fs::copy(hero("Воин"), hero("Ян"), fs::copy_options::recursive);
  fs::rename(hero("Ян") / "Воин.hed", hero("Ян") / "Ян.hed");
  fs::rename(hero("Ян") / "Воин.JPG", hero("Ян") / "Ян.JPG");
  const struct {
    const char* what;
    std::function<void()> damage;
    const char* said;
  } cases[] = {
      {"a slot folder linked outside",
       [&] {
         fs::remove_all(hero("Ян") / "Equipement/RightArm");
         // A relative link is resolved from the folder it stands in: three steps up from
         // Equipement, past Ян and Characters, is the data folder.
         fs::create_directory_symlink("../../../outside/RightArm", hero("Ян") / "Equipement/RightArm");
       },
       "ведёт за пределы папки"},
      {"a FIFO as the portrait",
       [&] {
         // On a link remove_all deletes the link itself, not the folder it leads to. The slot
         // stays missing from here on, so only the portrait can be at fault.
         fs::remove_all(hero("Ян") / "Equipement/RightArm");
         fs::remove(hero("Ян") / "Ян.JPG");
         // Opening a FIFO for reading waits for a writer, and none ever comes: a making that did
         // not look at the file's kind first would hang here instead of failing.
         ASSERT_EQ(::mkfifo((hero("Ян") / "Ян.JPG").c_str(), 0644), 0);
       },
       "это не обычный файл"},
      {"a portrait above the bound",
       [&] {
         // The FIFO goes first, for writing into it would not make a regular file and could block.
         fs::remove(hero("Ян") / "Ян.JPG");
         WriteFile(hero("Ян") / "Ян.JPG", velloran::testing::TinyJpeg());
         // One byte past 8 MiB, 8388609 in all. The file still begins as a proper JPEG, so its
         // size alone is the reason.
         fs::resize_file(hero("Ян") / "Ян.JPG", (std::uintmax_t{8} << 20) + 1);
       },
       "больше 8 МБ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    try {
      MakeCharacter(data, {"Ива", "Ян", true, ""});
      ADD_FAILURE() << "made";
    } catch (const tk::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
    // Checked after each case, since a leftover Ива would make the next one fail over the taken
    // name and hide the refusal meant.
    EXPECT_FALSE(fs::exists(hero("Ива")));
  }
}

// A save can fail in two ways: the values are refused, or the disk will not take them. Either way
// the bytes of the last good save must remain.
TEST_F(WorkshopCharacters, SavesEditedValuesAndAFailedSaveKeepsTheOldFile) {
  RecordValues values = *ReadCharacter(data, "Маг")->values;
  values.value(3) = "123456";
  SaveCharacter(data, "Маг", values);
  EXPECT_EQ(ReadCharacter(data, "Маг")->values->value(3), "123456");
  const std::string saved = bytes(hero("Маг") / "Маг.hed");
  values.value(3) = "2147483648";
  EXPECT_THROW(SaveCharacter(data, "Маг", values), tk::Error);
  // The value is good again, so the next failure can only come from the folder.
  values.value(3) = "7";
  // The folder loses its write permission, not the file. The save is still expected to fail, so it
  // may not fall back on writing over the old record in place.
  fs::permissions(hero("Маг"), fs::perms::owner_write, fs::perm_options::remove);
  if (::access(hero("Маг").c_str(), W_OK) != 0) {  // root writes anyway
    try {
      SaveCharacter(data, "Маг", values);
      ADD_FAILURE() << "a save into a read-only folder succeeded";
    } catch (const tk::Error& e) {
      EXPECT_NE(std::string(e.what()).find("Маг"), std::string::npos) << e.what();
    }
  }
  // Given back whatever happened above, because files cannot be removed from a folder without this
  // permission.
  fs::permissions(hero("Маг"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(bytes(hero("Маг") / "Маг.hed"), saved);
}

TEST_F(WorkshopCharacters, AHeroInPlayIsNeverWritten) {
  const std::string before = bytes(hero("Маг") / "Маг.hed");
  // The lock the game takes, held until the end of the test. It must stay a named variable: a
  // temporary would let go of it at once and the refusals below would not come.
  const velloran::HeroLock game = velloran::LockHero(velloran::DataFolder(data), "Маг");
  const CharacterEntry entry = *ReadCharacter(data, "Маг");
  EXPECT_TRUE(entry.inPlay);
  ASSERT_TRUE(WriteRefusal(data, "Маг"));
  EXPECT_NE(WriteRefusal(data, "Маг")->find("в игре"), std::string::npos);
  // The values are exactly those just read, so it is the lock that refuses them. Reading stays
  // possible all the while, as the entry above shows.
  EXPECT_THROW(SaveCharacter(data, "Маг", *entry.values), tk::Error);
  EXPECT_THROW(RenameCharacter(data, "Маг", "Волхв"), tk::Error);
  EXPECT_THROW(DeleteCharacter(data, "Маг"), tk::Error);
  EXPECT_EQ(bytes(hero("Маг") / "Маг.hed"), before);
  // The lock is one hero's own; the others stay open to editing.
  EXPECT_FALSE(ReadCharacter(data, "Воин")->inPlay);
}

TEST_F(WorkshopCharacters, RenamesTheFolderItsFilesAndLineTwo) {
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  // A character just made has no chronicle, so one is put there to see that it moves along.
  velloran::testing::WriteFile(hero("Ян") / "Ян.chr", "chronicle");
  const std::string before = bytes(hero("Ян") / "Ян.hed");
  RenameCharacter(data, "Ян", "Ярослав");
  EXPECT_FALSE(fs::exists(hero("Ян")));
  for (const char* file : {"Ярослав.hed", "Ярослав.JPG", "Ярослав.chr", "Equipement/RightArm/Меч.wep"})
    EXPECT_TRUE(fs::exists(hero("Ярослав") / file)) << file;
  EXPECT_EQ(ReadCharacter(data, "Ярослав")->values->name, "Ярослав");
  // Every line but the name keeps its bytes.
  const std::string after = bytes(hero("Ярослав") / "Ярослав.hed");
  // Both texts are cut at the newline that ends line two, the name's, and everything from there on
  // must match byte for byte.
  EXPECT_EQ(after.substr(after.find('\n', after.find('\n') + 1)),
            before.substr(before.find('\n', before.find('\n') + 1)));
  EXPECT_THROW(RenameCharacter(data, "Ярослав", "маг"), tk::Error);
  RenameCharacter(data, "Ярослав", "ЯРОСЛАВ");  // letter case only
  EXPECT_TRUE(fs::exists(hero("ЯРОСЛАВ") / "ЯРОСЛАВ.hed"));
  // Any lock taken for the renaming must leave no file behind in the folder under its new name.
  for (const auto& entry : fs::directory_iterator(hero("ЯРОСЛАВ")))
    EXPECT_EQ(entry.path().filename().string().find(".lock"), std::string::npos) << entry.path();
}

// A file of the new name already in the folder is never replaced: the rename
// is refused and everything is put back as it was.
TEST_F(WorkshopCharacters, ARenameNeverReplacesAFileOfTheNewName) {
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  velloran::testing::WriteFile(hero("Ян") / "Ян.chr", "chronicle");
  // Only the chronicle clashes. The folder's name is free, so the refusal has to come from looking
  // at the files within.
  velloran::testing::WriteFile(hero("Ян") / "Ярослав.chr", "another chronicle");
  const std::string record = bytes(hero("Ян") / "Ян.hed");
  try {
    RenameCharacter(data, "Ян", "Ярослав");
    ADD_FAILURE() << "renamed";
  } catch (const tk::Error& e) {
    EXPECT_NE(std::string(e.what()).find("«Ярослав.chr»"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(hero("Ярослав")));
  // Compared by bytes, because line two holds the name: putting the files back under their old
  // names would not be enough if the record had been rewritten.
  EXPECT_EQ(bytes(hero("Ян") / "Ян.hed"), record);
  EXPECT_EQ(bytes(hero("Ян") / "Ян.chr"), "chronicle");
  EXPECT_EQ(bytes(hero("Ян") / "Ярослав.chr"), "another chronicle");
  EXPECT_TRUE(fs::exists(hero("Ян") / "Ян.JPG"));
}

// The same name is deleted twice. The second folder is numbered beside the first, so no deletion
// overwrites an earlier one, and the path returned tells where the character went.
TEST_F(WorkshopCharacters, DeletesIntoTheDeletedFolderKeepingEarlierOnes) {
  MakeCharacter(data, {"Ян", "Воин", false, ""});
  const fs::path first = DeleteCharacter(data, "Ян");
  MakeCharacter(data, {"Ян", "Маг", false, ""});
  const fs::path second = DeleteCharacter(data, "Ян");
  EXPECT_EQ(first, data / ".deleted" / "Ян");
  EXPECT_EQ(second, data / ".deleted" / "Ян (2)");
  EXPECT_TRUE(fs::exists(first / "Ян.hed"));
  EXPECT_TRUE(fs::exists(second / "Ян.hed"));
  EXPECT_FALSE(fs::exists(hero("Ян")));
  EXPECT_FALSE(ReadCharacter(data, "Ян"));
}

// "Удалённые" lists what .deleted keeps and brings one back, as the deletion promised.
TEST_F(WorkshopCharacters, ADeletedCharacterIsListedAndComesBackUnlessItsNameIsTaken) {
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  DeleteCharacter(data, "Ян");
  MakeCharacter(data, {"Ян", "Маг", true, ""});
  // An item deleted alone goes beside, never into the deleted Ян, whose slot would wear it.
  DeleteItem(data, "Ян", *velloran::FindEquipmentSlot("RightArm"), "Жезл");
  DeleteItem(data, "Воин", *velloran::FindEquipmentSlot("Head"), "Шлем");
  EXPECT_FALSE(fs::exists(data / ".deleted/Ян/Equipement/RightArm/Жезл.wep"));
  EXPECT_TRUE(fs::exists(data / ".deleted/Ян (2)/Equipement/RightArm/Жезл.wep"));
  EXPECT_TRUE(fs::exists(data / ".deleted/Воин/Equipement/Head/Шлем.wep"));

  // The template, deleted after its helmet: beside the helmet's folder.
  EXPECT_EQ(DeleteCharacter(data, "Воин"), data / ".deleted" / "Воин (2)");
  std::vector<std::string> listed;
  for (const DeletedCharacter& d : ListDeleted(data)) listed.push_back(d.folder + " → " + d.name);
  // Of the four folders in .deleted only two are listed. «Воин» and «Ян (2)» hold nothing but an
  // item, with no record to bring back. The entries come in order of folder, and the name beside
  // each is the character's, without the number.
  EXPECT_EQ(listed, (std::vector<std::string>{"Воин (2) → Воин", "Ян → Ян"}));

  // Ян is taken again: the deleted one waits.
  const DeletedCharacter first = ListDeleted(data)[1];
  ASSERT_TRUE(RestoreProblem(data, first));
  EXPECT_NE(RestoreProblem(data, first)->find("«Ян» уже есть"), std::string::npos) << *RestoreProblem(data, first);
  EXPECT_THROW(RestoreCharacter(data, "Ян"), tk::Error);
  EXPECT_TRUE(fs::exists(data / ".deleted/Ян/Ян.hed"));
  // The refused return must not have touched the living Ян, who still has the Маг's lines.
  EXPECT_EQ(ReadCharacter(data, "Ян")->values->lines, ReadCharacter(data, "Маг")->values->lines);

  // A deleted character is asked for by its folder in .deleted, number and all, and the name it
  // came back under is returned.
  EXPECT_EQ(RestoreCharacter(data, "Воин (2)"), "Воин");
  EXPECT_TRUE(fs::exists(hero("Воин") / "Воин.hed"));
  EXPECT_FALSE(fs::exists(hero("Воин") / "Equipement/Head/Шлем.wep")) << "the helmet was deleted before";
  // The living Ян makes way and goes into a folder of his own, since «Ян» and «Ян (2)» are both in
  // use. The folder «Ян» is therefore still the first one deleted, and the checks below look for
  // the Воин's values and sword.
  DeleteCharacter(data, "Ян");
  EXPECT_EQ(RestoreCharacter(data, "Ян"), "Ян");
  EXPECT_EQ(ReadCharacter(data, "Ян")->values->value(5), ReadCharacter(data, "Воин")->values->value(5));
  EXPECT_TRUE(fs::exists(hero("Ян") / "Equipement/RightArm/Меч.wep"));
  EXPECT_FALSE(fs::exists(hero("Ян") / "Equipement/RightArm/Жезл.wep"));
}

}  // namespace
}  // namespace workshop::testing
