// SPDX-License-Identifier: GPL-3.0-or-later
// What the workshop says of a name as it is typed: a list's mark cannot end
// it, a name longer than the battle window shows is said with what shows,
// and the end of what a file name holds is said before it is reached; and
// what it says of edits kept aside while a game held the hero.
#include <gtest/gtest.h>

#include "data_folder_fixture.h"
#include "files/hero_lock.h"
#include "files/paths.h"
#include "support/character_folder.h"
#include "toolkit/utf8.h"
#include "ui/battle_window.h"
#include "workshop/character_editor.h"
#include "workshop/characters.h"
#include "workshop/names.h"
#include "workshop/record.h"
#include "workshop/session.h"
#include "workshop/shown.h"

namespace workshop::testing {
namespace {

std::string Letters(std::size_t count, const std::string& letter = "я") {
  std::string name;
  for (std::size_t i = 0; i < count; ++i) name += letter;
  return name;
}

using WorkshopNaming = DataFolderTest;

TEST_F(WorkshopNaming, AListsMarkCannotEndANameTheListWouldShowTwice) {
  const fs::path root = data / "Characters";
  for (const char* name : {"Маг (образец)", "Ян (в игре)"}) {
    const auto problem = NewCharacterNameProblem(root, name);
    ASSERT_TRUE(problem) << name;
    EXPECT_NE(problem->find("пометкой"), std::string::npos) << *problem;
  }
  EXPECT_FALSE(NewCharacterNameProblem(root, "Маг (ученик)"));
  EXPECT_FALSE(NewCharacterNameProblem(root, "(образец) Ян")) << "only at its end";
  EXPECT_THROW(RenameCharacter(data, "Маг", "Маг (образец)"), tk::Error);
}

// Every letter 7 pixels wide: the label of 91 shows 13 of them, the middle.
TEST(WorkshopNames, ANameLongerThanTheBattleWindowShowsIsSaidWithWhatShows) {
  const TextWidth width = [](std::string_view text) { return static_cast<int>(tk::codePoints(text).size()) * 7; };
  ASSERT_EQ(velloran::FighterNameLabel().width, 91);
  EXPECT_FALSE(BattleWindowNameNote("Ярослав", width));
  EXPECT_FALSE(BattleWindowNameNote(Letters(13), width)) << "exactly as wide as the label";
  const std::string name = "абвгдеёжзийклмнопрстуфхцч";  // 25 letters, 175 pixels
  const auto note = BattleWindowNameNote(name, width);
  ASSERT_TRUE(note);
  // 42 pixels cut at each side: the letters from the seventh on, thirteen of them.
  EXPECT_NE(note->find("«ёжзийклмнопрс»"), std::string::npos) << *note;
  EXPECT_NE(note->find("91 точ"), std::string::npos) << *note;
}

TEST(WorkshopNames, TheEndOfWhatAFileNameHoldsIsSaidBeforeItIsReached) {
  EXPECT_FALSE(NameLengthNote(Letters(100)));
  const auto near = NameLengthNote(Letters(118));
  ASSERT_TRUE(near);
  EXPECT_NE(near->find("осталось байт: 10, русских букв: 5"), std::string::npos) << *near;
  const auto full = NameLengthNote(Letters(123));
  ASSERT_TRUE(full);
  EXPECT_NE(full->find("длиннее имя быть не может"), std::string::npos) << *full;
  // Past the end the refusal says why; the note has nothing to add.
  EXPECT_FALSE(NameLengthNote(Letters(124)));
  EXPECT_TRUE(NewCharacterNameProblem(fs::path("nowhere"), Letters(124)));
  EXPECT_FALSE(NewCharacterNameProblem(fs::path("nowhere"), Letters(123)));
}

// Edits kept aside while a game held the hero: what the note says of them
// when it lets the hero go is what «Сохранить» then allows.
TEST_F(WorkshopNaming, EditsKeptAsideAreSaidAsTheyCameBack) {
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  const struct {
    const char* label;
    int line;
    std::string edit;
    std::string gameSaves;  // the value the game writes on the same line; empty: none
    const char* said;
    bool canSave;
  } cases[] = {
      {"an edit the game did not touch", 19, "49", "", "возвращены: сохраните их", true},
      {"an edit the game changed too", 3, "777", "95", "не возвращены", false},
      {"an edit that is refused", 19, "123456", "", "лишь исправив отмеченные значения", false},
  };
  for (const auto& c : cases) {
    Session session(data);
    session.open("Ян");
    CharacterEditor& editor = session.editor();
    const RecordValues before = *ReadCharacter(data, "Ян")->values;
    editor.setText(c.line, c.edit);
    {
      const velloran::HeroLock game = velloran::LockHero(velloran::DataFolder(data), "Ян");
      ASSERT_TRUE(session.recheck()) << c.label;
      if (!c.gameSaves.empty()) {
        RecordValues played = before;
        played.value(c.line) = c.gameSaves;
        velloran::testing::WriteFile(hero("Ян") / "Ян.hed", RecordFileBytes(played));
      }
    }
    ASSERT_TRUE(session.recheck()) << c.label;
    EXPECT_NE(editor.note().find(c.said), std::string::npos) << c.label << ": " << editor.note();
    EXPECT_EQ(editor.canSave(), c.canSave) << c.label;
    velloran::testing::WriteFile(hero("Ян") / "Ян.hed", RecordFileBytes(before));
  }
}

}  // namespace
}  // namespace workshop::testing
