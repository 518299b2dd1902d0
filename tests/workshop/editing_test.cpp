// SPDX-License-Identifier: GPL-3.0-or-later
// The editors of the workshop's pages, headless: what a maker types, what is
// refused and why, what may be saved, and what the pages show when the game
// plays and saves the hero meanwhile.
#include "data_folder_fixture.h"
#include "files/hero_lock.h"
#include "files/item.h"
#include "support/program.h"
#include "toolkit/error.h"
#include "workshop/character_editor.h"
#include "workshop/item_editor.h"
#include "workshop/picture_size.h"
#include "workshop/session.h"

namespace workshop::testing {
namespace {

namespace F = velloran::Field;

const velloran::EquipmentSlot& Slot(std::string_view folder) { return *velloran::FindEquipmentSlot(folder); }

// The slot's item of that name, as the equipment page lists it.
ItemEntry Item(const fs::path& data, const std::string& character, std::string_view slot, const std::string& name) {
  for (const SlotView& view : ReadEquipment(data, character))
    if (view.slot->folder == slot)
      for (const ItemEntry& item : view.items)
        if (item.name == name) return item;
  ADD_FAILURE() << "no item " << name << " in " << slot;
  return {};
}

// One battle of the hero against a rat in the game, through the driver, saved when it ends.
void PlayABattle(const fs::path& data, const std::string& hero) {
  std::string script = "type Form3.Edit1 " + hero + "\ntype Form3.Edit2 Крыса\nclick Form3.Button1\n" +
                       "click Form1.Image6\ntick Form1.Timer1\n";
  for (int i = 0; i < 12; ++i)
    script += "random 3\nclick Form1.Image4\ntick Form1.Timer1\nclick Form1.Image7\ntick Form1.Timer1\n";
  const auto run = velloran::testing::RunProgram(VELLORAN_SCRIPT, {"--data", data.string()}, script + "close Form1\n");
  ASSERT_EQ(run.status, 0) << run.out;
}

using WorkshopItemEditor = DataFolderTest;

// A weapon file put into the left arm: the dialog shows it as it is, says the
// slot does not take it, and saves nothing until the maker chooses a kind.
TEST_F(WorkshopItemEditor, AnItemInASlotThatDoesNotTakeItIsShownAsItIs) {
  const fs::path left = hero("Воин") / "Equipement/LeftArm";
  fs::copy_file(hero("Воин") / "Equipement/RightArm/Меч.wep", left / "Кинжал.wep");
  fs::copy_file(hero("Воин") / "Equipement/RightArm/Меч.jpg", left / "Кинжал.jpg");
  const std::string bytes = this->bytes(left / "Кинжал.wep");
  const ItemEntry dagger = Item(data, "Воин", "LeftArm", "Кинжал");
  ASSERT_FALSE(dagger.fits);

  ItemEditor editor(data, "Воин", Slot("LeftArm"), &dagger);
  ASSERT_EQ(editor.kinds().size(), 2u);
  EXPECT_EQ(editor.kinds()[0].kind, 'o');
  EXPECT_FALSE(editor.kinds()[0].fits);
  EXPECT_EQ(editor.kinds()[0].title, "Одноручное оружие — не для этой ячейки");
  EXPECT_EQ(editor.kinds()[1].kind, 'q');
  EXPECT_EQ(editor.kind(), 'o') << "not switched to a shield";
  EXPECT_TRUE(editor.shows(F::MinAt));
  EXPECT_EQ(editor.text(F::MinAt), dagger.reading.minAt) << "its attack kept";
  EXPECT_EQ(editor.text(F::MaxAt), dagger.reading.maxAt);
  ASSERT_TRUE(editor.problem());
  EXPECT_NE(editor.problem()->find("не подходит к ячейке «Левая рука»"), std::string::npos) << *editor.problem();
  EXPECT_FALSE(editor.canSave());
  EXPECT_THROW(editor.save(), tk::Error);
  EXPECT_EQ(this->bytes(left / "Кинжал.wep"), bytes);

  // The maker chooses: a shield, with its defence.
  editor.setKind('q');
  EXPECT_TRUE(editor.shows(F::Defence));
  EXPECT_FALSE(editor.shows(F::MinAt));
  editor.setText(F::Defence, "4");
  EXPECT_TRUE(editor.canSave()) << editor.problem().value_or("");
  editor.save();
  const ItemEntry shield = Item(data, "Воин", "LeftArm", "Кинжал");
  EXPECT_TRUE(shield.fits);
  EXPECT_EQ(shield.reading.defence, "4");
}

TEST_F(WorkshopItemEditor, AnItemWithoutItsPictureIsNotSavedUntilOneIsChosen) {
  fs::remove(hero("Воин") / "Equipement/Head/Шлем.jpg");
  const ItemEntry helmet = Item(data, "Воин", "Head", "Шлем");
  ItemEditor editor(data, "Воин", Slot("Head"), &helmet);
  editor.setText(F::Defence, "5");
  EXPECT_FALSE(editor.hasPicture());
  EXPECT_EQ(editor.problem(), std::string(PictureMissing));
  EXPECT_FALSE(editor.canSave());
  EXPECT_THROW(editor.save(), tk::Error);
  editor.setPicture(velloran::testing::TinyJpeg(46, 46));
  EXPECT_TRUE(editor.canSave());
  editor.save();
  EXPECT_TRUE(fs::exists(hero("Воин") / "Equipement/Head/Шлем.jpg"));
  EXPECT_EQ(Item(data, "Воин", "Head", "Шлем").reading.defence, "5");
}

// Each refused value is marked on its own box, the others are not.
TEST_F(WorkshopItemEditor, ARefusedValueIsMarkedOnItsOwnField) {
  ItemEditor editor(data, "Воин", Slot("Head"), nullptr);
  editor.setText(F::Defence, "100000");
  editor.setText(F::Mana, "-1");
  EXPECT_TRUE(editor.fieldProblem(F::Defence));
  EXPECT_TRUE(editor.fieldProblem(F::Mana));
  EXPECT_FALSE(editor.fieldProblem(F::Health));
  EXPECT_FALSE(editor.fieldProblem(F::MinAt)) << "a helmet has no attack";
  // Bonuses sharing the line's room: every one before the strength tag is marked.
  editor.setText(F::Defence, "1");
  editor.setText(F::Mana, "99");
  editor.setText(F::Health, "99999");
  for (tk::Name field : {F::Health, F::Mana, F::Wisdom, F::Intellegence, F::Dexterity})
    EXPECT_TRUE(editor.fieldProblem(field)) << field.str();
  EXPECT_FALSE(editor.fieldProblem(F::Streight));
  EXPECT_FALSE(editor.fieldProblem(F::Defence));
}

TEST_F(WorkshopItemEditor, TheHintSaysWhatTheGameWillWear) {
  const struct {
    const char* label;
    const char* name;
    const char* defence;
    const char* hint;  // the start of the slot's hint
  } cases[] = {
      {"sorts first: worn", "Венец", "4", "Венец\rШлем\rЗащита 4"},
      {"sorts after the helmet", "Ярмо", "4", "Игра наденет другой предмет этой ячейки (первый по алфавиту):\rШлем"},
      {"refused", "Венец", "100000", "—"},
      {"a name refused", "..", "4", "—"},
  };
  for (const auto& c : cases) {
    ItemEditor editor(data, "Воин", Slot("Head"), nullptr);
    editor.setName(c.name);
    editor.setText(F::Defence, c.defence);
    editor.setPicture(velloran::testing::TinyJpeg(46, 46));
    EXPECT_EQ(editor.previewHint().rfind(c.hint, 0), 0u) << c.label << ": " << editor.previewHint();
  }
  // A renamed item leaves its old name in the preview too.
  const ItemEntry helmet = Item(data, "Воин", "Head", "Шлем");
  ItemEditor renamed(data, "Воин", Slot("Head"), &helmet);
  renamed.setName("Ярмо");
  const auto overrides = renamed.previewOverrides();
  ASSERT_TRUE(overrides);
  EXPECT_EQ(overrides->at("Equipement/Head/Шлем.wep"), "");
  EXPECT_EQ(overrides->at("Equipement/Head/Ярмо.jpg"), bytes(hero("Воин") / "Equipement/Head/Шлем.jpg"));
  EXPECT_EQ(renamed.previewHint().rfind("Ярмо\rШлем", 0), 0u) << renamed.previewHint();
  EXPECT_TRUE(fs::exists(hero("Воин") / "Equipement/Head/Шлем.wep"));
}

using WorkshopCharacterEditor = DataFolderTest;

// The form's rows come from the record's own table: every value line once.
TEST_F(WorkshopCharacterEditor, TheFormHasEveryValueLineOfTheRecordOnce) {
  std::vector<int> lines;
  for (const FieldRow& row : CharacterFieldRows()) {
    lines.push_back(row.first);
    if (row.second) lines.push_back(row.second);
  }
  std::vector<int> expected;
  for (int line = velloran::FirstValueLine; line <= static_cast<int>(velloran::RecordLineCount); ++line)
    expected.push_back(line);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(FieldLabel(4), "Е.Ж. сейчас");
}

TEST_F(WorkshopCharacterEditor, EditsAreCheckedPreviewedAndSaved) {
  CharacterEditor editor(data);
  editor.open("Маг");
  EXPECT_FALSE(editor.dirty());
  EXPECT_FALSE(editor.canSave());
  editor.setText(18, "123456");
  EXPECT_TRUE(editor.dirty());
  EXPECT_FALSE(editor.canSave());
  ASSERT_EQ(editor.problems().size(), 1u);
  EXPECT_FALSE(editor.previewOverrides());
  editor.setText(18, "70");
  editor.setText(10, "28");
  ASSERT_TRUE(editor.canSave());
  EXPECT_EQ(PreviewBattleStart(data, "Маг", *editor.previewOverrides()).actionPoints, "5");
  editor.save();
  EXPECT_EQ(editor.saved(), "Файл «Маг.hed» сохранён.");
  EXPECT_FALSE(editor.dirty());
  EXPECT_EQ(ReadCharacter(data, "Маг")->values->value(10), "28");
  editor.setText(3, "1");
  EXPECT_EQ(editor.saved(), "") << "the word goes with the next edit";
}

using WorkshopSession = DataFolderTest;

// After "Сохранить" on "Персонаж", "Снаряжение" shows the battle start of the saved file.
TEST_F(WorkshopSession, AfterASaveEveryPageShowsTheSavedFiles) {
  Session session(data);
  session.open("Маг");
  const std::string saved = session.start().actionPoints;
  ASSERT_NE(saved, "5");
  session.editor().setText(10, "28");
  EXPECT_EQ(session.characterStart()->actionPoints, "5");
  EXPECT_EQ(session.start().actionPoints, saved) << "the saved files, until saved";
  session.save();
  EXPECT_EQ(session.start().actionPoints, "5");
  EXPECT_EQ(session.characterStart()->actionPoints, "5");
  EXPECT_FALSE(session.recheck()) << "its own save is no news";
}

// "Бои" shows a battle the game played while the hero had edits not saved,
// and the edits stay, on top of what the battle brought.
TEST_F(WorkshopSession, ABattleThePlayedMeanwhileIsShownAndTheEditsStay) {
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  Session session(data);
  session.open("Ян");
  ASSERT_TRUE(session.battles().empty());
  session.editor().setText(19, "49");
  PlayABattle(data, "Ян");
  ASSERT_TRUE(session.recheck());
  EXPECT_EQ(session.battles().size(), 1u);
  const RecordValues played = *ReadCharacter(data, "Ян")->values;
  EXPECT_EQ(session.editor().text(16), played.value(16)) << "the battle's experience shown";
  EXPECT_EQ(session.editor().text(19), "49") << "the edit kept";
  ASSERT_TRUE(session.editor().canSave());
  session.save();
  const RecordValues saved = *ReadCharacter(data, "Ян")->values;
  EXPECT_EQ(saved.value(16), played.value(16));
  EXPECT_EQ(saved.value(19), "49");
}

// A hero a game takes is read-only at once, its edits kept aside with a word;
// when the game lets it go they come back, but not over what the game changed.
TEST_F(WorkshopSession, AHeroAGameTakesIsReadOnlyAtOnceAndItsEditsWaitAside) {
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  Session session(data);
  session.open("Ян");
  CharacterEditor& editor = session.editor();
  const RecordValues before = *ReadCharacter(data, "Ян")->values;
  editor.setText(3, "777");  // gold, which the battle changes too
  editor.setText(19, "49");  // the mana reserve, which it does not
  {
    const velloran::HeroLock game = velloran::LockHero(velloran::DataFolder(data), "Ян");
    ASSERT_TRUE(session.recheck());
    EXPECT_TRUE(session.readOnly());
    EXPECT_FALSE(editor.canSave());
    EXPECT_TRUE(editor.hasEdits());
    EXPECT_EQ(editor.text(3), before.value(3)) << "the file as it is";
    EXPECT_NE(editor.note().find("в игре"), std::string::npos) << editor.note();
    EXPECT_NE(editor.note().find("отложены"), std::string::npos) << editor.note();
    EXPECT_NE(editor.note().find("«Золото»"), std::string::npos) << editor.note();
    EXPECT_THROW(editor.save(), tk::Error);
    // The battle's end, as the game saves it.
    RecordValues played = before;
    played.value(3) = "95";
    played.value(16) = "120";
    velloran::testing::WriteFile(hero("Ян") / "Ян.hed", RecordFileBytes(played));
  }
  ASSERT_TRUE(session.recheck());
  EXPECT_FALSE(session.readOnly());
  EXPECT_EQ(editor.text(3), "95") << "the game's gold, not the edit";
  EXPECT_EQ(editor.text(16), "120");
  EXPECT_EQ(editor.text(19), "49") << "the edit back";
  EXPECT_NE(editor.note().find("возвращены"), std::string::npos) << editor.note();
  EXPECT_NE(editor.note().find("Игра сама изменила «Золото»"), std::string::npos) << editor.note();
  EXPECT_TRUE(editor.canSave());
}

// A phone's photo is read scaled down; one too large to read says the limit.
TEST(WorkshopPictures, PhotosAreReadScaledAndTooLargeOnesSayTheLimit) {
  const struct {
    const char* label;
    int width, height;
    const char* format;
    std::pair<int, int> decoded;
    const char* refused;  // the words of the refusal; null: read
  } cases[] = {
      {"a small picture as it is", 300, 200, "png", {300, 200}, nullptr},
      {"48 megapixels", 8000, 6000, "jpeg", {2048, 1536}, nullptr},
      {"a tall one", 4000, 6000, "jpeg", {1365, 2048}, nullptr},
      {"100 megapixels", 12000, 8400, "jpeg", {2048, 1433}, nullptr},
      {"beyond what a JPEG may be",
       30000,
       30000,
       "jpeg",
       {2048, 2048},
       "(900 Мп) слишком велика: мастерская берёт фотографии JPEG до 400 Мп."},
      {"a PNG decoded whole",
       9000,
       6000,
       "png",
       {2048, 1365},
       "картинки PNG мастерская читает до 34 Мп. Сохраните её как JPEG"},
      {"a PNG within the budget", 6000, 5000, "png", {2048, 1706}, nullptr},
  };
  const std::int64_t budget = 128LL * 1024 * 1024;
  for (const auto& c : cases) {
    EXPECT_EQ(DecodedSize(c.width, c.height), c.decoded) << c.label;
    const auto problem = PictureSizeProblem(c.width, c.height, c.format, budget);
    if (!c.refused) {
      EXPECT_FALSE(problem) << c.label << ": " << *problem;
      continue;
    }
    ASSERT_TRUE(problem) << c.label;
    EXPECT_NE(problem->find(c.refused), std::string::npos) << c.label << ": " << *problem;
  }
}

}  // namespace
}  // namespace workshop::testing
