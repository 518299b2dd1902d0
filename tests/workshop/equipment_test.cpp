// SPDX-License-Identifier: GPL-3.0-or-later
// What a maker does with a slot's items beyond making them: putting on one
// that lies spare, bringing back one deleted alone (after a rename too), and
// reading the check, whose spare items are notes, not problems.
#include <gtest/gtest.h>

#include "data_folder_fixture.h"
#include "files/hero_lock.h"
#include "files/paths.h"
#include "support/character_folder.h"
#include "toolkit/error.h"
#include "workshop/battle_start.h"
#include "workshop/characters.h"
#include "workshop/check_rows.h"
#include "workshop/items.h"
#include "workshop/shown.h"

namespace workshop::testing {
namespace {

const velloran::EquipmentSlot& Slot(std::string_view folder) { return *velloran::FindEquipmentSlot(folder); }

class WorkshopEquipment : public DataFolderTest {
 protected:
  // A second item beside the warrior's sword, and its picture.
  void spare(const std::string& name, const std::string& from = "Меч") const {
    const fs::path arm = hero("Воин") / "Equipement/RightArm";
    fs::copy_file(arm / (from + ".wep"), arm / (name + ".wep"));
    fs::copy_file(arm / (from + ".jpg"), arm / (name + ".jpg"));
  }
  SlotView rightArm() const { return ReadEquipment(data, "Воин")[0]; }
  // The item the game's own start wears in the right arm: the first line of its hint.
  std::string worn() const {
    const std::string hint = PreviewBattleStart(data, "Воин").hints[0];
    return hint.substr(0, hint.find('\r'));
  }
};

TEST_F(WorkshopEquipment, AnItemIsPutOnByANameThatSortsFirst) {
  spare("Секира");
  ASSERT_EQ(worn(), "Меч");
  const SlotView arm = rightArm();
  ASSERT_EQ(arm.items.size(), 2u);
  EXPECT_TRUE(PlanWearing(arm, arm.items[0]).problem) << "the sword is worn already";
  const WearPlan plan = PlanWearing(arm, arm.items[1]);
  ASSERT_FALSE(plan.problem) << *plan.problem;
  EXPECT_EQ(plan.newName, "!Секира");
  const std::string question = WearQuestion(arm.items[1], plan);
  EXPECT_NE(question.find("«Секира»"), std::string::npos) << question;
  EXPECT_NE(question.find("«!Секира»"), std::string::npos) << question;
  WearItem(data, "Воин", Slot("RightArm"), "Секира", plan);
  EXPECT_EQ(worn(), "!Секира") << "the game wears it now";
  EXPECT_TRUE(fs::exists(hero("Воин") / "Equipement/RightArm/!Секира.jpg")) << "its picture follows it";
  EXPECT_FALSE(fs::exists(hero("Воин") / "Equipement/RightArm/Секира.wep"));

  // The sword back: one mark more than the axe has, its own none.
  const SlotView again = rightArm();
  const WearPlan back = PlanWearing(again, again.items[1]);
  EXPECT_EQ(back.newName, "!!Меч");
  WearItem(data, "Воин", Slot("RightArm"), "Меч", back);
  EXPECT_EQ(worn(), "!!Меч");
  // And the axe once more: its own mark is not counted twice.
  const SlotView third = rightArm();
  EXPECT_EQ(PlanWearing(third, third.items[1]).newName, "!!!Секира");
}

TEST_F(WorkshopEquipment, WhatTheGameWouldNotWearIsNotPutOn) {
  spare("Секира");
  const fs::path arm = hero("Воин") / "Equipement/RightArm";
  // A shield in the right arm: worn first, the slot would stay empty.
  velloran::ItemValues shield;
  shield.kind = 'q';
  shield.defence = "2";
  velloran::testing::WriteFile(arm / "Щит.wep", velloran::ItemBytes(shield));
  fs::copy_file(arm / "Меч.jpg", arm / "Щит.jpg");
  // An axe without its picture: the game would refuse the battle.
  velloran::testing::WriteFile(arm / "Топор.wep", bytes(arm / "Меч.wep"));
  const SlotView view = rightArm();
  ASSERT_EQ(view.items.size(), 4u);
  const auto problem = [&](const std::string& name) {
    for (const ItemEntry& item : view.items)
      if (item.name == name) return PlanWearing(view, item).problem.value_or("");
    return std::string("no item ") + name;
  };
  EXPECT_NE(problem("Щит").find("ячейка останется пустой"), std::string::npos) << problem("Щит");
  EXPECT_NE(problem("Топор").find("нет картинки предмета"), std::string::npos) << problem("Топор");
  EXPECT_EQ(problem("Секира"), "");
  // A hero a game holds is not written.
  const velloran::HeroLock game = velloran::LockHero(velloran::DataFolder(data), "Воин");
  EXPECT_THROW(WearItem(data, "Воин", Slot("RightArm"), "Секира", PlanWearing(view, view.items[1])), tk::Error);
  EXPECT_TRUE(fs::exists(arm / "Секира.wep"));
}

TEST_F(WorkshopEquipment, AnItemDeletedAloneComesBackIntoItsSlotAfterARenameToo) {
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  DeleteItem(data, "Ян", Slot("Head"), "Шлем");
  DeleteItem(data, "Ян", Slot("RightArm"), "Меч");
  // A deleted character is listed as a character; its items come back with it.
  DeleteCharacter(data, "Лучник");
  ASSERT_EQ(ListDeletedItems(data).size(), 2u);
  RenameCharacter(data, "Ян", "Ярослав");
  const std::vector<DeletedItem> items = ListDeletedItems(data);
  ASSERT_EQ(items.size(), 2u) << "the archer's items are his";
  for (const DeletedItem& item : items) EXPECT_EQ(item.hero, "Ярослав") << item.name << " follows the rename";
  const DeletedItem& helmet = items[0].name == "Шлем" ? items[0] : items[1];
  EXPECT_EQ(DeletedLine(helmet), "Шлем\nпредмет персонажа «Ярослав», ячейка «Голова»");

  // Not over an item of the same name.
  velloran::testing::WriteFile(hero("Ярослав") / "Equipement/Head/шлем.wep", "h\r\n");
  const auto taken = RestoreItemProblem(data, helmet);
  ASSERT_TRUE(taken);
  EXPECT_NE(taken->find("уже занято"), std::string::npos) << *taken;
  EXPECT_THROW(RestoreItem(data, helmet), tk::Error);
  fs::remove(hero("Ярослав") / "Equipement/Head/шлем.wep");

  ASSERT_FALSE(RestoreItemProblem(data, helmet));
  RestoreItem(data, helmet);
  EXPECT_TRUE(fs::exists(hero("Ярослав") / "Equipement/Head/Шлем.wep"));
  EXPECT_TRUE(fs::exists(hero("Ярослав") / "Equipement/Head/Шлем.jpg"));
  EXPECT_EQ(PreviewBattleStart(data, "Ярослав").hints[2].rfind("Шлем\r", 0), 0u) << "the game wears it again";
  ASSERT_EQ(ListDeletedItems(data).size(), 1u);
  EXPECT_FALSE(fs::exists(data / ".deleted/Ярослав/Equipement/Head")) << "the empty folder goes";
  EXPECT_EQ(ListDeleted(data).size(), 1u) << "the archer stays deleted";
}

TEST_F(WorkshopEquipment, AnItemOfAHeroThatIsGoneWaitsAndSaysWhy) {
  DeleteItem(data, "Маг", Slot("RightArm"), ReadEquipment(data, "Маг")[0].items.at(0).name);
  const DeletedItem item = ListDeletedItems(data).at(0);
  const velloran::HeroLock game = velloran::LockHero(velloran::DataFolder(data), "Маг");
  ASSERT_TRUE(RestoreItemProblem(data, item));
  EXPECT_NE(RestoreItemProblem(data, item)->find("в игре"), std::string::npos) << *RestoreItemProblem(data, item);
  fs::remove_all(hero("Маг"));
  EXPECT_NE(RestoreItemProblem(data, item)->find("Персонажа «Маг» нет"), std::string::npos);
}

// A clean folder with a spare item: a note, not a problem; the table lists a
// real problem first and says the two apart.
TEST_F(WorkshopEquipment, TheCheckTellsNotesFromProblems) {
  spare("Секира");
  std::vector<CheckRow> rows = CheckRows(data);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].note);
  EXPECT_EQ(CheckRowKind(rows[0]), "заметка");
  EXPECT_EQ(CheckSummary(rows).rfind("Неполадок нет", 0), 0u) << CheckSummary(rows);

  fs::remove(hero("Воин") / "Воин.JPG");
  rows = CheckRows(data);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0].note) << "the problem first";
  EXPECT_EQ(CheckRowKind(rows[0]), "неполадка");
  const std::string summary = CheckSummary(rows);
  EXPECT_NE(summary.find("Неполадок: 1"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Заметок: 1"), std::string::npos) << summary;
}

}  // namespace
}  // namespace workshop::testing
