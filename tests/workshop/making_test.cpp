// SPDX-License-Identifier: GPL-3.0-or-later
// Making a hero with a portrait and an item in the real windows, as a
// character maker would, and what the game then does with them.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "battle_start_view.h"
#include "character_page.h"
#include "files/hero_lock.h"
#include "files/item.h"
#include "game/equipment.h"
#include "item_dialog.h"
#include "items_page.h"
#include "names/fields.h"
#include "new_character_dialog.h"
#include "pictures.h"
#include "portrait_dialog.h"
#include "support/file_limit.h"
#include "window_fixture.h"
#include "workshop/battle_start.h"
#include "workshop/characters.h"
#include "workshop_window.h"

namespace workshop::ui::testing {
namespace {

// The mean colour of an image, to tell what part of a photo it shows.
QColor Mean(const QImage& image) {
  // The sums are kept per channel and divided once at the end. The integer division rounds down,
  // so each channel of the mean may read just under its true value, which the tolerance in the
  // tests absorbs.
  long r = 0, g = 0, b = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      r += qRed(c);
      g += qGreen(c);
      b += qBlue(c);
    }
  // An image that failed to load has no pixels. Dividing by at least 1 then gives black instead of
  // a division by zero.
  const long n = std::max(1, image.width() * image.height());
  return QColor(int(r / n), int(g / n), int(b / n));
}

// The sum of the three channel differences, from 0 for equal colours to 765 for black against
// white. A limit of 12 therefore allows about 4 steps in each channel.
int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The slots are the top-level rows of the tree, so the slot number is the row index. Row 0 is the
// right arm: the test below adds its sword there and finds the file under RightArm.
QTreeWidgetItem* SlotRow(QTreeWidget& tree, int slot) { return tree.topLevelItem(slot); }

using MakingInTheWindows = WindowTest;

// Each dialog's actions are registered with WhenOpen before the click that opens it, because that
// click returns only once the dialog has closed. Handlers registered after the click would come
// too late and the test would hang in the modal loop.
TEST_F(MakingInTheWindows, AHeroWithAPortraitCutFromAPhotoAndASword) {
  // At this size TestPhoto puts the face's centre at (1600 * 0.7, 1200 * 0.45) = (1120, 540), well
  // right of the middle at 800. That is what lets the colour checks tell the chosen cut from a
  // centred one.
  const QImage photo = TestPhoto(1600, 1200);
  const QString photoFile = QString::fromStdString((data / "photo.webp").string());
  ASSERT_TRUE(photo.save(photoFile, "webp", 95));
  // The same photo is queued twice because choosePicture removes what it hands out: the first goes
  // to the portrait, the second to the sword. With an empty queue the picture question counts as
  // cancelled.
  boxes.pictures = {photoFile, photoFile};

  WorkshopWindow window(data, boxes);
  window.show();
  // The square the player drags over the face, right of the middle.
  const Square chosen{820, 160, 640};
  // Declared outside the handlers because it is filled while the portrait dialog is open and
  // compared after both dialogs are gone.
  QImage cut;
  WhenOpen<NewCharacterDialog>([&](NewCharacterDialog& d) {
    // The entry is looked up by its stored data, not by the text shown, so a change of wording in
    // the list does not matter here.
    d.source().setCurrentIndex(d.source().findData(QStringLiteral("Воин")));
    // The bundled hero is "Воин". The lower-case form must count as the same name, for Cyrillic
    // letters too.
    d.name().setText(QStringLiteral("воин"));
    EXPECT_FALSE(d.create().isEnabled()) << "a name taken in another letter case";
    EXPECT_NE(d.problem().text().indexOf(QStringLiteral("уже занято")), -1) << d.problem().text().toStdString();
    d.name().setText(QStringLiteral("Ян"));
    EXPECT_TRUE(d.create().isEnabled());
    // This handler is nested because the portrait dialog opens from inside the first one. It waits
    // for its own dialog type, so the new character dialog, still open beneath, does not set it
    // off.
    WhenOpen<PortraitDialog>([&](PortraitDialog& crop) {
      crop.view().setSquare(chosen);
      EXPECT_EQ(crop.view().square(), chosen);
      cut = crop.portrait();
      crop.accept();
    });
    d.choosePortrait().click();
    d.create().click();
  });
  window.newCharacter().click();
  // The streamed message is evaluated only when the check fails, so front() is not reached while
  // the list is empty.
  ASSERT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
  EXPECT_EQ(window.current(), QStringLiteral("Ян"));

  // The portrait: 90 x 90, the face, not the sky of a centred cut.
  const QImage portrait(QString::fromStdString((hero("Ян") / "Ян.JPG").string()));
  ASSERT_EQ(portrait.size(), QSize(90, 90));
  // The saved portrait is a JPEG, which does not keep pixels exactly, so the mean colours are
  // compared instead. The next check is the counterpart: the centred square must differ by more
  // than the same limit, or this one would prove nothing.
  EXPECT_LT(Distance(Mean(portrait), Mean(cut)), 12);
  EXPECT_GT(Distance(Mean(portrait), Mean(portraitFrom(photo, CentredSquare(1600, 1200)))), 12);

  // A sword in the right arm, first refused with too many bonus digits.
  window.tabs().setCurrentWidget(&window.itemsPage());
  ItemsPage& items = window.itemsPage();
  // The row is selected before adding, and the new sword is expected in that slot's folder.
  items.tree().setCurrentItem(SlotRow(items.tree(), 0));
  WhenOpen<ItemDialog>([&](ItemDialog& d) {
    d.name().setText(QStringLiteral("Клинок"));
    d.kind().setCurrentIndex(d.kind().findData(QChar('o')));
    d.value(velloran::Field::MinAt).setText("4");
    d.value(velloran::Field::MaxAt).setText("11");
    // Two five-digit bonuses come to ten digits, one more than the nine the refusal names. The
    // values 15, 0 and 3 set further down need only four.
    d.value(velloran::Field::Health).setText("99999");
    d.value(velloran::Field::Mana).setText("99999");
    // The picture is chosen before the refusal is checked, so that a missing picture cannot be the
    // reason why saving is disabled.
    d.choosePicture().click();
    EXPECT_FALSE(d.save().isEnabled());
    EXPECT_NE(d.problem().text().indexOf(QStringLiteral("вмещает 9")), -1) << d.problem().text().toStdString();
    d.value(velloran::Field::Health).setText("15");
    d.value(velloran::Field::Mana).setText("0");
    d.value(velloran::Field::Streight).setText("3");
    EXPECT_TRUE(d.save().isEnabled()) << d.problem().text().toStdString();
    // The preview is asked for explicitly, so the hint can be read on the next line without
    // depending on when the dialog would refresh by itself.
    d.previewNow();
    EXPECT_NE(d.gameHint().text().indexOf(QStringLiteral("Атака 4-11")), -1) << d.gameHint().text().toStdString();
    d.save().click();
  });
  items.add().click();
  ASSERT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();

  // A missing or unreadable file gives a null image of size 0 x 0, so the size check also proves
  // that the picture was written.
  const QImage sword(QString::fromStdString((hero("Ян") / "Equipement/RightArm/Клинок.jpg").string()));
  EXPECT_EQ(sword.size(), QSize(66, 81));
  // The row is fetched after the item was added, so it reflects the tree as it is now. The count
  // is asserted because the lines below use both children without a null check.
  QTreeWidgetItem* arm = SlotRow(items.tree(), 0);
  ASSERT_EQ(arm->childCount(), 2);
  EXPECT_EQ(arm->child(0)->text(0), QStringLiteral("Клинок"));
  EXPECT_EQ(arm->child(0)->text(1), QStringLiteral("надет"));
  // Adding a sword to an occupied slot puts the new one on and keeps the old one in the folder,
  // listed second as lying there.
  EXPECT_NE(arm->child(1)->text(1).indexOf(QStringLiteral("лежит")), -1);

  // What the windows show is what the game's own start makes of the files.
  const BattleStart game = PreviewBattleStart(data, "Ян");
  ASSERT_EQ(game.error, "");
  // The window shows the attack as one text, so the game's two fields are joined the same way: 4
  // and 11 become "4-11".
  EXPECT_EQ(items.start().value(QStringLiteral("Атака")).toStdString(),
            game.field("MinAt") + "-" + game.field("MaxAt"));
  window.characterPage().previewNow();
  EXPECT_EQ(window.characterPage().start().value(QStringLiteral("Защита")).toStdString(), game.field("Defence"));
  EXPECT_EQ(window.characterPage().start().value(QStringLiteral("ЕХ")).toStdString(), game.actionPoints);
  // These totals equal the numbers typed into the dialog, which ties the whole chain together:
  // dialog, item file, and the game's reading of it.
  EXPECT_EQ(game.totals.MinAt, 4);
  EXPECT_EQ(game.totals.Streight, 3);
}

// Fields are addressed by their number in the hero's record. Edits live in the page, where they
// are checked and previewed, and reach the file only through the save button; the raw bytes taken
// at the start prove that.
TEST_F(MakingInTheWindows, EditingAValueShowsTheBattleStartAndSaves) {
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Маг")));
  CharacterPage& page = window.characterPage();
  const std::string before = bytes(hero("Маг") / "Маг.hed");

  // Six digits, one more than the five the message allows. The page must refuse before saving, not
  // cut the value short.
  page.field(18).setText("123456");
  EXPECT_FALSE(page.save().isEnabled());
  EXPECT_NE(page.problem().text().indexOf(QStringLiteral("5 цифр")), -1) << page.problem().text().toStdString();

  page.field(18).setText("70");
  page.field(10).setText("28");  // dexterity 28: five action points
  EXPECT_TRUE(page.save().isEnabled());
  page.previewNow();
  EXPECT_EQ(page.start().value(QStringLiteral("ЕХ")), QStringLiteral("5"));
  // The preview above already showed the new action points, so it was worked out from the edited
  // values and not from the file.
  EXPECT_EQ(bytes(hero("Маг") / "Маг.hed"), before) << "nothing is written before saving";

  page.save().click();
  EXPECT_TRUE(boxes.errors.empty());
  // The hero is read back from disk, so the checks do not rely on what the page still shows.
  const auto saved = ReadCharacter(data, "Маг");
  EXPECT_EQ(saved->values->value(10), "28");
  EXPECT_EQ(saved->values->value(18), "70");
  EXPECT_EQ(PreviewBattleStart(data, "Маг").actionPoints, "5");
}

// A save that fails has to leave three things intact: the old file, the edits in the window, and
// the player's knowledge of what went wrong.
TEST_F(MakingInTheWindows, AFailedSaveSaysWhyAndKeepsTheOldFile) {
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Маг")));
  CharacterPage& page = window.characterPage();
  const std::string before = bytes(hero("Маг") / "Маг.hed");
  page.field(3).setText("777");
  {
    // The disk is full: not even the record fits.
    velloran::testing::SmallFileLimit limit(10);
    // The limit holds only while its object lives, so the click must stay inside this block and
    // the reading of files outside it.
    page.save().click();
  }
  // Asserted, not just expected, because the next lines index the first error.
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_NE(boxes.errors[0].indexOf(QStringLiteral("Не удалось сохранить")), -1) << boxes.errors[0].toStdString();
  EXPECT_NE(boxes.errors[0].indexOf(QStringLiteral("Маг.hed")), -1) << boxes.errors[0].toStdString();
  // Comparing all bytes also catches a file that was cut short or partly overwritten.
  EXPECT_EQ(bytes(hero("Маг") / "Маг.hed"), before);
  EXPECT_TRUE(page.dirty()) << "the edits stay in the window for another try";
  EXPECT_EQ(page.field(3).text(), QStringLiteral("777"));
}

TEST_F(MakingInTheWindows, AHeroInPlayOpensReadOnlyWithTheReason) {
  // The test itself holds the lock, in place of a running game. It is taken before the window
  // opens and kept in a named variable, so it lasts to the end of the test.
  const velloran::HeroLock game = velloran::LockHero(velloran::DataFolder(data), "Воин");
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Воин")));
  EXPECT_TRUE(window.characterPage().readOnly());
  EXPECT_NE(window.characterPage().note().text().indexOf(QStringLiteral("в игре")), -1);
  EXPECT_TRUE(window.characterPage().field(3).isReadOnly());
  EXPECT_FALSE(window.rename().isEnabled());
  EXPECT_FALSE(window.remove().isEnabled());
  EXPECT_FALSE(window.itemsPage().add().isEnabled());
  // Selecting a hero nobody holds must make the page editable again: read-only belongs to the
  // hero, not to the window.
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Маг")));
  EXPECT_FALSE(window.characterPage().readOnly());
}

// The workshop stays open while a game plays the hero and saves it.
TEST_F(MakingInTheWindows, AHeroAGameTookAndSavedMeanwhileIsShownAsItNowIs) {
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Ян")));
  CharacterPage& page = window.characterPage();
  ASSERT_FALSE(page.readOnly());
  // The current item is looked up on each call, since a recheck may change the list and a kept
  // pointer or text would be out of date.
  auto line = [&] { return window.characters().currentItem()->text(); };

  // This copy plays the part of the game's own record. It is changed and written twice below, and
  // it never receives the edits made in the window.
  RecordValues played = *ReadCharacter(data, "Ян")->values;
  {
    const velloran::HeroLock game = velloran::LockHero(velloran::DataFolder(data), "Ян");
    window.recheck();
    EXPECT_TRUE(page.readOnly());
    EXPECT_NE(page.note().text().indexOf(QStringLiteral("в игре")), -1);
    EXPECT_FALSE(window.rename().isEnabled());
    EXPECT_NE(line().indexOf(QStringLiteral("(в игре)")), -1) << line().toStdString();
    // The battle's end, saved by the game.
    played.value(3) = "77";
    played.value(16) = "340";
    // Written while the lock is still held, as a game would do it. The recheck after the block
    // then has two changes to notice at once: the hero is free and the file is new.
    velloran::testing::WriteFile(hero("Ян") / "Ян.hed", RecordFileBytes(played));
  }
  window.recheck();
  EXPECT_FALSE(page.readOnly());
  EXPECT_EQ(page.field(3).text(), QStringLiteral("77"));
  EXPECT_EQ(page.field(16).text(), QStringLiteral("340"));
  EXPECT_EQ(line().indexOf(QStringLiteral("(в игре)")), -1) << line().toStdString();
  EXPECT_NE(line().indexOf(QStringLiteral("опыт 340")), -1) << line().toStdString();

  // Edits begun before another battle stay in the window, on top of what that
  // battle brought, and saving them keeps both.
  page.field(19).setText("49");
  // The copy still has the old value in field 19, so the file written next disagrees with the page
  // on both fields. The page must keep 49 from the edit and take 560 from the file.
  played.value(16) = "560";
  velloran::testing::WriteFile(hero("Ян") / "Ян.hed", RecordFileBytes(played));
  window.recheck();
  EXPECT_EQ(page.field(19).text(), QStringLiteral("49"));
  EXPECT_EQ(page.field(16).text(), QStringLiteral("560"));
  page.save().click();
  EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
  EXPECT_EQ(ReadCharacter(data, "Ян")->values->value(16), "560");
  EXPECT_EQ(ReadCharacter(data, "Ян")->values->value(19), "49");

  // With edits on the page, a game that takes the hero makes it read-only at
  // once: nothing can be renamed, deleted or saved, and the page says why.
  page.field(3).setText("1");
  {
    const velloran::HeroLock game = velloran::LockHero(velloran::DataFolder(data), "Ян");
    window.recheck();
    EXPECT_TRUE(page.readOnly());
    EXPECT_TRUE(page.field(3).isReadOnly());
    // While the game holds the hero the page shows the file's 77, not the pending 1. The edit is
    // set aside, as the note says, and returns after the lock is released.
    EXPECT_EQ(page.field(3).text(), QStringLiteral("77"));
    EXPECT_FALSE(page.save().isEnabled());
    EXPECT_FALSE(window.rename().isEnabled());
    EXPECT_FALSE(window.remove().isEnabled());
    EXPECT_NE(page.note().text().indexOf(QStringLiteral("отложены")), -1) << page.note().text().toStdString();
  }
  window.recheck();
  EXPECT_EQ(page.field(3).text(), QStringLiteral("1")) << "the edit back once the game let go";
}

TEST_F(MakingInTheWindows, RenamingAndDeletingAskFirst) {
  MakeCharacter(data, {"Ян", "Воин", false, ""});
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Ян")));
  // The scripted answer to the name question. It differs from the bundled "Маг" only in letter
  // case, so the rename must be refused with exactly one error.
  boxes.text = QStringLiteral("маг");
  window.rename().click();
  ASSERT_EQ(boxes.errors.size(), 1u) << "a taken name";
  boxes.text = QStringLiteral("Ярослав");
  window.rename().click();
  EXPECT_EQ(window.current(), QStringLiteral("Ярослав"));
  // Both the folder and the record inside it carry the hero's name, so a rename has to change the
  // two together.
  EXPECT_TRUE(fs::exists(hero("Ярослав") / "Ярослав.hed"));

  // The first click is answered with no and must leave the folder alone; the second, answered with
  // yes, removes it.
  boxes.answer = false;
  window.remove().click();
  EXPECT_TRUE(fs::exists(hero("Ярослав")));
  boxes.answer = true;
  window.remove().click();
  EXPECT_FALSE(fs::exists(hero("Ярослав")));
  // Deleting moves the hero's folder into .deleted with its files. The question must name that
  // folder, so the player knows where the hero went.
  EXPECT_TRUE(fs::exists(data / ".deleted" / "Ярослав" / "Ярослав.hed"));
  EXPECT_NE(boxes.questions.back().indexOf(QStringLiteral(".deleted")), -1);
  EXPECT_FALSE(window.selectCharacter(QStringLiteral("Ярослав")));
}

}  // namespace
}  // namespace workshop::ui::testing
