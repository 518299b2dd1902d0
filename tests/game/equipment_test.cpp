// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/equipment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files/files_fixture.h"
#include "files/item.h"
#include "names/fields.h"
#include "support/control_names.h"
#include "toolkit/error.h"

namespace velloran {
namespace {

using testing::ByName;
using testing::FilesWorld;
using testing::ScratchFolder;
using testing::WriteBytes;
using testing::WriteJpeg;

// An item file and its picture in a character's slot folder.
void Item(const std::string& owner, const std::string& slot, const std::string& file, const ItemValues& values,
          bool picture = true) {
  // Both encoded lines are written in order, each ended by CR LF. With picture false no .jpg is
  // made, which leaves its path free for a test to put a FIFO or a link there.
  const std::filesystem::path folder = std::filesystem::path("Characters") / owner / "Equipement" / slot;
  const auto lines = EncodeItemLines(values);
  WriteBytes(folder / (file + ".wep"), lines[0] + "\r\n" + lines[1] + "\r\n");
  if (picture) WriteJpeg(folder / (file + ".jpg"));
}

ItemValues Weapon(char kind, const char* minAt, const char* maxAt) {
  ItemValues v;
  v.kind = kind;
  v.minAt = minAt;
  v.maxAt = maxAt;
  return v;
}

ItemValues Armour(char kind, const char* defence) {
  ItemValues v;
  v.kind = kind;
  v.defence = defence;
  return v;
}

// Members are built in the order written: the scratch folder before the world, and the world
// before the references into it. Moving a reference above w would use the world before it exists.
struct EquipmentTest : ::testing::Test {
  ScratchFolder scratch;
  FilesWorld w;
  World& world = w.world;
  const CharacterSheet& hero = world.hero();
  const CharacterSheet& monster = world.monster();
  tk::Control& heroPicture(const char* name) { return ByName(*world.Form2, name); }
  // The slot step as the start takes it: read and checked first, then shown.
  void equip(const CharacterSheet& sheet, const char* owner, const char* slot) {
    const EquipmentSlot* s = FindEquipmentSlot(slot);
    // A failed ASSERT leaves only this helper, so the calling test goes on, but it keeps a null
    // slot from being dereferenced below.
    ASSERT_NE(s, nullptr);
    ReadFaults faults;
    // ReadSlot is an argument, so it has finished before EquipSlot starts. When reading throws,
    // the step has changed nothing in the world, which the missing picture test relies on.
    EquipSlot(world, sheet, ReadSlot(OpenCharacter::Open(world.data, owner), *s, w.app.pictureBudget, faults));
  }
};

// Pins the order of the slots and the pairing of folder and picture. The order doesn't follow the
// picture numbers: RightArm comes first with Image4, while Head is third with Image2.
TEST(EquipmentSlots, AreTheSevenSlotsInOrder) {
  const std::pair<const char*, const char*> expected[] = {
      {"RightArm", "Image4"}, {"LeftArm", "Image5"}, {"Head", "Image2"},    {"Body", "Image3"},
      {"Foot", "Image6"},     {"Ring", "Image7"},    {"Talisman", "Image8"}};
  ASSERT_EQ(EquipmentSlots.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(EquipmentSlots[i].folder, expected[i].first);
    EXPECT_EQ(EquipmentSlots[i].picture, expected[i].second);
  }
  EXPECT_EQ(FindEquipmentSlot("Hands"), nullptr);
}

// Health on the sheet goes from 40 to 45, whereas HeroBonus holds just the item's 5. The hint's
// parts are split by carriage returns: file name, kind, attack range, then the bonus. Values the
// sword doesn't set get no hint line.
TEST_F(EquipmentTest, ASwordAddsItsValuesHintAndPicture) {
  ItemValues sword = Weapon('o', "3", "7");
  sword.health = "5";
  Item("Ян", "RightArm", "Sword", sword);
  hero.setText(Field::Health, "40");
  equip(hero, "Ян", "RightArm");
  EXPECT_EQ(heroPicture("Image4").hint(), "Sword\rОдноручное оружие\rАтака 3-7\r+ 5 ЕЖ");
  EXPECT_EQ(hero.text(Field::Health), "45");
  EXPECT_EQ(hero.text(Field::MinAt), "3");
  EXPECT_EQ(hero.text(Field::MaxAt), "7");
  EXPECT_EQ(world.HeroBonus.Health, 5);
  EXPECT_EQ(world.HeroBonus.MinAt, 3);
  EXPECT_EQ(world.HeroBonus.MaxAt, 7);
  EXPECT_EQ(world.MonsterBonus.MinAt, 0);
  EXPECT_FALSE(world.TwoHanded);
  ASSERT_NE(heroPicture("Image4").picture(), nullptr);
  EXPECT_EQ(heroPicture("Image4").picture()->width, 4);
}

// Defence adds up over the slots, 3 + 10 = 13, while each hint keeps its own item's figure. A hint
// starts with the file name and then the kind, which happen to read the same here.
TEST_F(EquipmentTest, ArmourPiecesAddUpTheirDefence) {
  Item("Ян", "Head", "Шлем", Armour('h', "3"));
  Item("Ян", "Body", "Доспехи", Armour('a', "10"));
  equip(hero, "Ян", "Head");
  equip(hero, "Ян", "Body");
  EXPECT_EQ(hero.text(Field::Defence), "13");
  EXPECT_EQ(world.HeroBonus.Defence, 13);
  EXPECT_EQ(heroPicture("Image2").hint(), "Шлем\rШлем\rЗащита 3");
  EXPECT_EQ(heroPicture("Image3").hint(), "Доспехи\rДоспехи\rЗащита 10");
}

TEST_F(EquipmentTest, EveryBonusGoesToItsFieldAndHintLine) {
  ItemValues ring = Armour('r', "1");
  ring.health = "1";
  ring.mana = "2";
  ring.streight = "3";
  ring.dexterity = "4";
  ring.intellegence = "5";
  // The text "00" counts as 0 in the field and in the totals, yet the hint still gets a line for
  // it, with the text as written.
  ring.wisdom = "00";
  Item("Ян", "Ring", "Кольцо", ring);
  equip(hero, "Ян", "Ring");
  EXPECT_EQ(heroPicture("Image7").hint(),
            "Кольцо\rКольцо\rЗащита 1\r+ 1 ЕЖ\r+ 2 ЕМ\r+ 3 Сила\r+ 4 Ловкость\r+ 5 Интеллект\r+ 00 Мудрость");
  EXPECT_EQ(hero.text(Field::Health), "1");
  EXPECT_EQ(hero.text(Field::Mana), "2");
  EXPECT_EQ(hero.text(Field::Streight), "3");
  EXPECT_EQ(hero.text(Field::Dexterity), "4");
  EXPECT_EQ(hero.text(Field::Intellegence), "5");
  EXPECT_EQ(hero.text(Field::Wisdom), "0");
  const EquipmentBonus& b = world.HeroBonus;
  EXPECT_EQ((std::array{b.Health, b.Mana, b.Streight, b.Dexterity, b.Intellegence, b.Wisdom, b.Defence}),
            (std::array{1, 2, 3, 4, 5, 0, 1}));
}

TEST_F(EquipmentTest, TwoHandedWeaponsAndBowsSetTheirSidesFlags) {
  Item("Ян", "RightArm", "Лук", Weapon('w', "4", "9"));
  Item("Орк", "RightArm", "Топор", Weapon('t', "8", "16"));
  Item("Гоблин", "RightArm", "Лук", Weapon('w', "3", "7"));
  equip(hero, "Ян", "RightArm");
  EXPECT_TRUE(world.TwoHanded);
  EXPECT_TRUE(world.HeroHasBow);
  EXPECT_FALSE(world.MonsterHasBow);
  // TwoHanded is one flag for both sides, so it is cleared here; otherwise the bow's setting would
  // hide whether the axe sets it too.
  world.TwoHanded = false;
  equip(monster, "Орк", "RightArm");
  EXPECT_TRUE(world.TwoHanded);
  EXPECT_FALSE(world.MonsterHasBow);
  equip(monster, "Гоблин", "RightArm");
  EXPECT_TRUE(world.MonsterHasBow);
  // The totals add up over both monster weapons, 8 + 3 = 11, but the sheet shows the range of the
  // last one: MaxAt reads 7, not 16 + 7 = 23.
  EXPECT_EQ(world.MonsterBonus.MinAt, 11);
  EXPECT_EQ(monster.text(Field::MaxAt), "7");
}

// Two items are passed over without an error: one whose kind doesn't fit its slot, and one whose
// file is empty, because the good file is overwritten before the slot is read. Neither adds its 5
// to the defence.
TEST_F(EquipmentTest, AnItemOfAnotherSlotIsIgnoredSilently) {
  Item("Ян", "RightArm", "Щит", Armour('q', "5"));
  Item("Ян", "Head", "Пусто", Armour('h', "5"));
  WriteBytes("Characters/Ян/Equipement/Head/Пусто.wep", "");
  (*world.Form3).show();
  equip(hero, "Ян", "RightArm");
  equip(hero, "Ян", "Head");
  EXPECT_EQ(heroPicture("Image4").hint(), "");
  EXPECT_EQ(heroPicture("Image4").picture(), nullptr);
  EXPECT_EQ(hero.text(Field::Defence), "0");
  EXPECT_EQ(world.HeroBonus.Defence, 0);
  EXPECT_TRUE(world.Form1->visible()) << "the window switch happens all the same";
  EXPECT_FALSE(world.Form3->visible());
}

TEST_F(EquipmentTest, TheFirstItemInNameOrderIsUsed) {
  // The files are made in the order б, а, в, so taking the first one created would give a defence
  // of 2 instead of 1. By name, the folder 0.wep would come before all three.
  Item("Ян", "Head", "б", Armour('h', "2"));
  Item("Ян", "Head", "а", Armour('h', "1"));
  Item("Ян", "Head", "в", Armour('h', "3"));
  std::filesystem::create_directories("Characters/Ян/Equipement/Head/0.wep");  // a folder is no item
  equip(hero, "Ян", "Head");
  EXPECT_EQ(hero.text(Field::Defence), "1");
  EXPECT_EQ(heroPicture("Image2").hint(), "а\rШлем\rЗащита 1");
}

TEST_F(EquipmentTest, LetterCaseOfFoldersAndEndingsIsForgiven) {
  const auto lines = EncodeItemLines(Armour('b', "2"));
  // The helper still asks for "Ян" and "Foot", so the lookup has to match the folders and both
  // endings regardless of case, Cyrillic letters included.
  WriteBytes("characters/ян/equipement/foot/Boots.WEP", lines[0] + "\r\n" + lines[1] + "\r\n");
  WriteJpeg("characters/ян/equipement/foot/Boots.JPG");
  equip(hero, "Ян", "Foot");
  EXPECT_EQ(hero.text(Field::Defence), "2");
  EXPECT_EQ(heroPicture("Image6").hint(), "Boots\rСапоги\rЗащита 2");
  EXPECT_NE(heroPicture("Image6").picture(), nullptr);
}

TEST_F(EquipmentTest, AMissingFolderLeavesTheSlotEmpty) {
  equip(hero, "Ян", "Talisman");
  EXPECT_EQ(heroPicture("Image8").hint(), "");
  EXPECT_EQ(world.HeroBonus.Defence, 0);
  EXPECT_TRUE(world.Form1->visible());
}

TEST_F(EquipmentTest, AMissingPictureFailsBeforeAnythingIsShown) {
  Item("Ян", "Head", "Шлем", Armour('h', "3"), false);
  try {
    equip(hero, "Ян", "Head");
    FAIL() << "no error";
  } catch (const tk::Error& e) {
    // Calling rfind with position 0 tests for a prefix, so whatever follows the file name in the
    // message is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"Characters/Ян/Equipement/Head/Шлем.jpg\"", 0), 0u)
        << e.what();
  }
  // The picture is read with the values, before the step applies any.
  EXPECT_EQ(hero.text(Field::Defence), "0");
  EXPECT_EQ(world.HeroBonus.Defence, 0);
  EXPECT_EQ(heroPicture("Image2").hint(), "");
  EXPECT_FALSE(world.Form1->visible());
}

TEST_F(EquipmentTest, ADamagedItemFailsWithTheConversionError) {
  // The mana tag is missing: health has no extent, so the first add fails.
  WriteBytes("Characters/Ян/Equipement/Head/Шлем.wep", "hpfobi\r\nt;lvemby\r\n");
  WriteJpeg("Characters/Ян/Equipement/Head/Шлем.jpg");
  try {
    equip(hero, "Ян", "Head");
    FAIL() << "no error";
  } catch (const tk::Error& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid integer value");
  }
  EXPECT_EQ(world.HeroBonus.Defence, 0);
  EXPECT_FALSE(world.Form1->visible());
}

TEST_F(EquipmentTest, ANameThatLeavesTheFolderIsRefused) {
  // This item exists, and the path in the next line would lead back to it, so a missing item can't
  // be the cause of the error.
  Item("x", "Head", "Шлем", Armour('h', "3"));
  EXPECT_THROW(equip(hero, "../Characters/x", "Head"), tk::Error);
  EXPECT_EQ(FindEquipmentSlot("../../x"), nullptr);
  EXPECT_EQ(world.HeroBonus.Defence, 0);
}

TEST_F(EquipmentTest, AnItemFileOrPictureThatIsNoRegularFileIsRefusedAtOnce) {
  const std::filesystem::path folder = "Characters/Ян/Equipement/Head";
  std::filesystem::create_directories(folder);
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. Code that
  // opened it that way would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((folder / "Шлем.wep").c_str(), 0644), 0);
  try {
    equip(hero, "Ян", "Head");
    FAIL();
  } catch (const tk::Error& e) {
    EXPECT_STREQ(e.what(), "Не удалось открыть \"Characters/Ян/Equipement/Head/Шлем.wep\": это не обычный файл.");
  }
  std::filesystem::remove(folder / "Шлем.wep");
  Item("Ян", "Head", "Шлем", Armour('h', "3"), /*picture=*/false);
  ASSERT_EQ(::mkfifo((folder / "Шлем.jpg").c_str(), 0644), 0);
  try {
    equip(hero, "Ян", "Head");
    FAIL();
  } catch (const tk::Error& e) {
    EXPECT_STREQ(e.what(), "Не удалось открыть \"Characters/Ян/Equipement/Head/Шлем.jpg\": это не обычный файл.");
  }
}

TEST_F(EquipmentTest, AnItemLineLongerThanTheBoundIsDamageNamedWithItsLine) {
  WriteBytes("Characters/Ян/Equipement/Head/Шлем.wep", "hpfobr\r\n" + std::string(70000, 'x') + "\r\n");
  try {
    equip(hero, "Ян", "Head");
    FAIL();
  } catch (const tk::Error& e) {
    EXPECT_STREQ(e.what(), "\"Characters/Ян/Equipement/Head/Шлем.wep\", строка 2: строка длиннее 65536 знаков.");
  }
  // Lines after the second are never read.
  WriteBytes("Characters/Ян/Equipement/Head/Шлем.wep", EncodeItemLines(Armour('h', "3"))[0] + "\r\n" +
                                                           EncodeItemLines(Armour('h', "3"))[1] + "\r\n" +
                                                           std::string(70000, 'x'));
  WriteJpeg("Characters/Ян/Equipement/Head/Шлем.jpg");
  equip(hero, "Ян", "Head");
  EXPECT_EQ(world.HeroBonus.Defence, 3);
}

TEST_F(EquipmentTest, AnItemOrPictureLinkedOutOfCharactersIsRefused) {
  WriteBytes("outside/Меч.wep", "x");
  std::filesystem::create_directories("Characters/Ян/Equipement/RightArm");
  // A link's target is relative to the link's own folder: four steps up from RightArm lead through
  // Equipement, Ян and Characters to the folder that holds outside. The target exists, so the link
  // isn't refused for being broken.
  std::filesystem::create_symlink("../../../../outside/Меч.wep", "Characters/Ян/Equipement/RightArm/Меч.wep");
  try {
    equip(hero, "Ян", "RightArm");
    FAIL();
  } catch (const tk::Error& e) {
    EXPECT_STREQ(e.what(),
                 "Персонажа «Ян» нельзя взять: \"Characters/Ян/Equipement/RightArm/Меч.wep\" ведёт за пределы "
                 "папки \"Characters\".");
  }
  ReadFaults faults;
  EXPECT_THROW(OpenToRead(world.data, "Ян", ReadAs::Monster, faults), ReadRefusal);
  // With a regular item in place of the link, only the picture still leads outside, so the two
  // refusals below depend on the picture alone.
  std::filesystem::remove("Characters/Ян/Equipement/RightArm/Меч.wep");
  Item("Ян", "RightArm", "Меч", Weapon('o', "1", "2"), /*picture=*/false);
  WriteJpeg("outside/Меч.jpg");
  std::filesystem::create_symlink("../../../../outside/Меч.jpg", "Characters/Ян/Equipement/RightArm/Меч.jpg");
  EXPECT_THROW(OpenToRead(world.data, "Ян", ReadAs::Monster, faults), ReadRefusal);
  EXPECT_THROW(equip(hero, "Ян", "RightArm"), tk::Error);
  EXPECT_FALSE(heroPicture("Image4").picture());
}

// The early save comes before the switch (see the start sequence): the switch
// only shows the battle window and hides the dialog, once.
TEST_F(EquipmentTest, TheSwitchShowsTheBattleWindowAndHidesTheDialogOnce) {
  // Counts the hide events. Form3 has to be shown first so that the first switch has something to
  // hide; the second switch must leave the count at 1.
  int hidden = 0;
  world.Form3->onHide = [&] { ++hidden; };
  world.Form3->show();
  SwitchToBattleWindow(world);
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(world.Form1->visible());
  EXPECT_FALSE(world.Form3->visible());
  EXPECT_EQ(w.app.activeForm(), world.Form1);
  SwitchToBattleWindow(world);  // already hidden
  EXPECT_EQ(hidden, 1);
}

TEST_F(EquipmentTest, ResetClearsTotalsAndFlagsSoARetryCountsOnce) {
  Item("Ян", "RightArm", "Лук", Weapon('w', "4", "9"));
  equip(hero, "Ян", "RightArm");
  // Both monster values are set by hand, since equipping the hero doesn't touch that side; they
  // let the test see that the reset clears both sides.
  world.MonsterHasBow = true;
  world.MonsterBonus.Defence = 4;
  ResetEquipment(world);
  EXPECT_EQ(world.HeroBonus.MinAt, 0);
  EXPECT_EQ(world.HeroBonus.MaxAt, 0);
  EXPECT_EQ(world.MonsterBonus.Defence, 0);
  EXPECT_FALSE(world.TwoHanded || world.HeroHasBow || world.MonsterHasBow);
  // Without the reset this second pass would add 9 to the earlier 9 and give 18.
  equip(hero, "Ян", "RightArm");
  EXPECT_EQ(world.HeroBonus.MaxAt, 9);
}

}  // namespace
}  // namespace velloran
