// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/items.h"

#include "data_folder_fixture.h"
#include "files/hero_lock.h"
#include "toolkit/error.h"

namespace workshop::testing {
namespace {

// The lookup result is dereferenced unchecked, so folder must be the exact name of an existing
// slot, such as "Head".
const velloran::EquipmentSlot& Slot(std::string_view folder) { return *velloran::FindEquipmentSlot(folder); }

// Sets just the kind and the defence; the other values keep their ItemValues defaults, so a test
// overrides what it needs. The defence is text, which lets a test pass input such as "-1" or "".
velloran::ItemValues Armour(char kind, const std::string& defence) {
  velloran::ItemValues v;
  v.kind = kind;
  v.defence = defence;
  return v;
}

using WorkshopItems = DataFolderTest;

TEST_F(WorkshopItems, TheSevenSlotsWithTheirFramesAndItemsInTheGamesOrder) {
  const std::vector<SlotView> slots = ReadEquipment(data, "Воин");
  ASSERT_EQ(slots.size(), 7u);
  // The rows stand in the order ReadEquipment must return, since the loop below pairs them with
  // the slots by index. The size assertion above keeps that index inside the table.
  const struct {
    const char* folder;
    const char* title;
    int width, height;
  } frames[] = {{"RightArm", "Правая рука", 66, 81},
                {"LeftArm", "Левая рука", 66, 81},
                {"Head", "Голова", 46, 46},
                {"Body", "Тело", 66, 81},
                {"Foot", "Ноги", 41, 41},
                {"Ring", "Кольцо", 21, 21},
                {"Talisman", "Талисман", 36, 36}};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i].slot->folder, frames[i].folder);
    EXPECT_EQ(slots[i].title, frames[i].title);
    EXPECT_EQ(slots[i].width, frames[i].width) << frames[i].folder;
    EXPECT_EQ(slots[i].height, frames[i].height) << frames[i].folder;
  }
  // The warrior's one sword is both worn and fitting, while slot 4, Foot, holds nothing: a slot
  // without items is still listed, with an empty list.
  ASSERT_EQ(slots[0].items.size(), 1u);
  EXPECT_EQ(slots[0].items[0].name, "Меч");
  EXPECT_TRUE(slots[0].items[0].equipped);
  EXPECT_TRUE(slots[0].items[0].fits);
  EXPECT_TRUE(slots[4].items.empty());
}

TEST_F(WorkshopItems, TheFormRefusesWhatTheFileCannotHoldAndSaysWhy) {
  velloran::ItemValues sword;
  sword.kind = 'o';
  sword.minAt = "3";
  sword.maxAt = "7";
  EXPECT_FALSE(ItemProblem(Slot("RightArm"), sword));
  // Each row pairs a bad item with a fragment of the reason expected for it, so a refusal given
  // for another cause fails the test.
  const struct {
    const char* label;
    const char* slot;
    velloran::ItemValues item;
    const char* words;
  } refused[] = {
      {"a shield in the right arm", "RightArm", Armour('q', "3"), "не подходит"},
      {"a sword in the left arm", "LeftArm", sword, "не подходит"},
      {"six digits", "Head", Armour('h', "100000"), "не больше 5 цифр"},
      {"a negative value", "Head", Armour('h', "-1"), "от 0 до 99999"},
      {"an empty value", "Head", Armour('h', ""), "«защита»"},
      {"ten leading digits", "Head",
       [] {
         // Each number here is within five digits; it is their digits together that exceed the
         // nine the file holds.
         velloran::ItemValues v = Armour('h', "1");
         v.health = "99999";
         v.mana = "99";
         return v;
       }(),
       "вмещает 9"},
  };
  for (const auto& c : refused) {
    const auto problem = ItemProblem(Slot(c.slot), c.item);
    ASSERT_TRUE(problem) << c.label;
    EXPECT_NE(problem->find(c.words), std::string::npos) << c.label << ": " << *problem;
    // The writer has to refuse the same item by itself, so a caller that skips ItemProblem still
    // gets no file bytes.
    EXPECT_THROW(ItemFileBytes(Slot(c.slot), c.item), tk::Error) << c.label;
  }
  // The refused case above with one mana digit fewer, "9" for "99": ten leading digits become
  // nine, the most that fit.
  velloran::ItemValues nine = Armour('h', "1");
  nine.health = "99999";
  nine.mana = "9";
  EXPECT_FALSE(ItemProblem(Slot("Head"), nine));
}

// A minimum of 9 over a maximum of 3 is no problem, so it can be saved, yet it draws a warning.
// Equal bounds, 9 and 9, draw none.
TEST_F(WorkshopItems, AnInvertedAttackIsKeptWithAWarning) {
  velloran::ItemValues sword;
  sword.kind = 'o';
  sword.minAt = "9";
  sword.maxAt = "3";
  EXPECT_FALSE(ItemProblem(Slot("RightArm"), sword));
  ASSERT_TRUE(ItemWarning(sword));
  sword.maxAt = "9";
  EXPECT_FALSE(ItemWarning(sword));
}

TEST_F(WorkshopItems, MakesEditsRenamesAndDeletesItems) {
  const velloran::EquipmentSlot& head = Slot("Head");
  const fs::path folder = hero("Воин") / "Equipement/Head";
  const std::string picture = velloran::testing::TinyJpeg(46, 46);
  // The braces give the new name, the old name, the values and the picture. An empty old name
  // makes a new item, which must bring a picture; with an old name, an empty picture keeps the
  // present one.
  EXPECT_THROW(SaveItem(data, "Воин", head, {"Венец", "", Armour('h', "4"), ""}), tk::Error);  // no picture
  SaveItem(data, "Воин", head, {"Венец", "", Armour('h', "4"), picture});
  EXPECT_EQ(bytes(folder / "Венец.jpg"), picture);
  std::vector<SlotView> slots = ReadEquipment(data, "Воин");
  ASSERT_EQ(slots[2].items.size(), 2u);
  EXPECT_EQ(slots[2].items[0].name, "Венец");  // sorts first: the game now takes it
  EXPECT_TRUE(slots[2].items[0].equipped);
  EXPECT_EQ(slots[2].items[0].reading.defence, "4");

  // Edited and renamed, with the picture kept.
  EXPECT_THROW(SaveItem(data, "Воин", head, {"шлем", "Венец", Armour('h', "5"), ""}), tk::Error);
  // The refused rename to "шлем", which differs from the existing "Шлем" only in case, must have
  // left "Венец" in place for this one to start from. The record and its picture move together.
  SaveItem(data, "Воин", head, {"Корона", "Венец", Armour('h', "5"), ""});
  EXPECT_FALSE(fs::exists(folder / "Венец.wep"));
  EXPECT_FALSE(fs::exists(folder / "Венец.jpg"));
  EXPECT_EQ(bytes(folder / "Корона.jpg"), picture);
  slots = ReadEquipment(data, "Воин");
  EXPECT_EQ(slots[2].items[0].name, "Корона");
  EXPECT_EQ(slots[2].items[0].reading.defence, "5");

  DeleteItem(data, "Воин", head, "Корона");
  EXPECT_FALSE(fs::exists(folder / "Корона.wep"));
  EXPECT_TRUE(fs::exists(data / ".deleted/Воин/Equipement/Head/Корона.wep"));
  EXPECT_TRUE(fs::exists(data / ".deleted/Воин/Equipement/Head/Корона.jpg"));
  SaveItem(data, "Воин", head, {"Корона", "", Armour('h', "6"), picture});
  DeleteItem(data, "Воин", head, "Корона");
  // "Корона" already lies among the deleted items, so the second one gets " (2)". Both its files
  // carry the same number, which keeps the pair matched.
  EXPECT_TRUE(fs::exists(data / ".deleted/Воин/Equipement/Head/Корона (2).wep"));
  EXPECT_TRUE(fs::exists(data / ".deleted/Воин/Equipement/Head/Корона (2).jpg"));
}

TEST_F(WorkshopItems, AnItemOfAHeroInPlayIsNotWritten) {
  // Held in a local until the test ends, so the hero counts as being in play during both calls
  // below.
  const velloran::HeroLock game = velloran::LockHero(velloran::DataFolder(data), "Воин");
  EXPECT_THROW(
      SaveItem(data, "Воин", Slot("Head"), {"Венец", "", Armour('h', "4"), velloran::testing::TinyJpeg(46, 46)}),
      tk::Error);
  EXPECT_THROW(DeleteItem(data, "Воин", Slot("Head"), "Шлем"), tk::Error);
  // Throwing is not enough: the refused save must leave no new record, and the refused deletion
  // must leave the old one where it was.
  EXPECT_FALSE(fs::exists(hero("Воин") / "Equipement/Head/Венец.wep"));
  EXPECT_TRUE(fs::exists(hero("Воин") / "Equipement/Head/Шлем.wep"));
}

}  // namespace
}  // namespace workshop::testing
