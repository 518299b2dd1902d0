// SPDX-License-Identifier: GPL-3.0-or-later
// What a character maker met in a session, in the real windows: a data folder
// with a FIFO for a portrait and a huge record, a window that must keep its
// width, items deleted and put on, pictures with transparency or cut short,
// names the battle window cannot show whole, and the check's notes.
#include <sys/stat.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <cerrno>
#include <cstring>

#include "battle_start_view.h"
#include "battles_page.h"
#include "character_page.h"
#include "check_window.h"
#include "deleted_dialog.h"
#include "files/hero_lock.h"
#include "items_page.h"
#include "look.h"
#include "new_character_dialog.h"
#include "pictures.h"
#include "portrait_dialog.h"
#include "support/character_folder.h"
#include "support/jpeg.h"
#include "window_fixture.h"
#include "workshop/characters.h"
#include "workshop/items.h"
#include "workshop/picture_size.h"
#include "workshop_window.h"

namespace workshop::ui::testing {
namespace {

using velloran::testing::WriteFile;

void MakeFifo(const fs::path& path) {
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
}

int Row(QListWidget& list, const QString& startsWith) {
  for (int row = 0; row < list.count(); ++row)
    if (list.item(row)->text().startsWith(startsWith)) return row;
  return -1;
}

using AMakersSession = WindowTest;

// The workshop opens on the first character at once: a FIFO for its portrait
// and a sparse record of 600 MB beside it are refused with their reasons,
// never waited on or read whole.
TEST_F(AMakersSession, AFifoPortraitAndAHugeRecordAreRefusedAtTheStart) {
  MakeFifo(hero("Воин") / "Воин.JPG");
  { std::ofstream(hero("Маг") / "Маг.hed", std::ios::binary | std::ios::trunc); }
  fs::resize_file(hero("Маг") / "Маг.hed", std::uintmax_t{600} << 20);
  // A portrait of 5000 x 5000: the game shows its top left, and so does the workshop.
  WriteFile(hero("Дракон") / "Дракон.JPG", velloran::testing::JpegClaiming(5000, 5000));

  WorkshopWindow window(data, boxes);
  window.show();
  QApplication::processEvents();
  ASSERT_EQ(window.current(), QStringLiteral("Воин"));
  const QLabel& portrait = window.characterPage().portrait();
  EXPECT_TRUE(portrait.pixmap().isNull());
  EXPECT_NE(portrait.text().indexOf(QStringLiteral("не читается")), -1);
  EXPECT_NE(portrait.toolTip().indexOf(QStringLiteral("это не обычный файл")), -1) << portrait.toolTip().toStdString();
  EXPECT_NE(window.characterPage().start().error().text().indexOf(QStringLiteral("Игра не начнёт бой")), -1);
  const int warrior = Row(window.characters(), QStringLiteral("Воин"));
  ASSERT_GE(warrior, 0);
  EXPECT_TRUE(window.characters().item(warrior)->icon().isNull());

  const int mage = Row(window.characters(), QStringLiteral("Маг"));
  ASSERT_GE(mage, 0);
  EXPECT_NE(window.characters().item(mage)->text().indexOf(QStringLiteral("файл не читается")), -1)
      << window.characters().item(mage)->text().toStdString();

  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Дракон")));
  EXPECT_EQ(window.characterPage().portrait().pixmap().size(), QSize(90, 90));
}

// A 122-letter name, a long reason and a great sum of gold: lines wrap or are
// cut, and neither the window nor its list takes a pixel more.
TEST_F(AMakersSession, TheWindowsWidthIsThePlayers) {
  WorkshopWindow plain(data, boxes);
  plain.resize(1100, 700);
  plain.show();
  QApplication::processEvents();
  const int listWidth = plain.characters().width();
  plain.close();

  std::string name;
  for (int i = 0; i < 122; ++i) name += i % 10 == 9 ? "а" : "Я";
  MakeCharacter(data, {name, "Маг", true, ""});
  RecordValues rich = *ReadCharacter(data, name)->values;
  rich.value(3) = "2147483647";
  SaveCharacter(data, name, rich);
  // A record whose health no longer reads: a long reason in its line.
  std::string broken = bytes(hero("Воин") / "Воин.hed");
  const std::size_t line4 = broken.find('\n', broken.find('\n', broken.find('\n') + 1) + 1) + 1;
  broken.replace(line4, broken.find('\r', line4) - line4, "x");
  WriteFile(hero("Воин") / "Воин.hed", broken);

  WorkshopWindow window(data, boxes);
  window.resize(1100, 700);
  window.show();
  QApplication::processEvents();
  const QSize before = window.size();
  ASSERT_TRUE(window.selectCharacter(QString::fromStdString(name)));
  for (QWidget* page : {static_cast<QWidget*>(&window.characterPage()), static_cast<QWidget*>(&window.itemsPage()),
                        static_cast<QWidget*>(&window.battlesPage())}) {
    window.tabs().setCurrentWidget(page);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), before) << page->metaObject()->className() << " needs "
                                     << window.minimumSizeHint().width();
  }
  window.characterPage().field(3).setText("2147483646");
  window.characterPage().save().click();
  QApplication::processEvents();
  EXPECT_EQ(window.size(), before) << "after saving";
  EXPECT_EQ(window.characters().width(), listWidth);
  EXPECT_NE(window.characterPage().nameNote().fullText().indexOf(QStringLiteral("окно боя")), -1);
}

TEST_F(AMakersSession, AnItemDeletedAloneComesBackFromTheDeletedDialog) {
  DeleteItem(data, "Воин", *velloran::FindEquipmentSlot("Head"), "Шлем");
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Воин")));
  WhenOpen<DeletedDialog>([&](DeletedDialog& d) {
    ASSERT_EQ(d.list().count(), 1);
    EXPECT_NE(d.list().item(0)->text().indexOf(QStringLiteral("ячейка «Голова»")), -1);
    EXPECT_FALSE(d.list().item(0)->icon().isNull());
    EXPECT_TRUE(d.restore().isEnabled());
    d.restore().click();
  });
  window.deleted().click();
  ASSERT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
  EXPECT_EQ(window.tabs().currentWidget(), &window.itemsPage());
  QTreeWidgetItem* selected = window.itemsPage().tree().currentItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->text(0), QStringLiteral("Шлем"));
  EXPECT_EQ(selected->text(1), QStringLiteral("надет"));
}

TEST_F(AMakersSession, ASpareItemIsPutOnAsTheQuestionSaysAndTheCheckNotesIt) {
  const fs::path arm = hero("Воин") / "Equipement/RightArm";
  fs::copy_file(arm / "Меч.wep", arm / "Секира.wep");
  fs::copy_file(arm / "Меч.jpg", arm / "Секира.jpg");
  WorkshopWindow window(data, boxes);
  window.show();
  window.check().click();
  CheckWindow& check = *window.checkWindow();
  ASSERT_EQ(check.table().rowCount(), 1);
  EXPECT_EQ(check.table().item(0, CheckWindow::KindColumn)->text(), QStringLiteral("заметка"));
  EXPECT_EQ(check.table().item(0, CheckWindow::WhatColumn)->foreground().color(), noteColour());
  EXPECT_TRUE(check.summary().text().startsWith(QStringLiteral("Неполадок нет")))
      << check.summary().text().toStdString();

  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Воин")));
  window.tabs().setCurrentWidget(&window.itemsPage());
  ItemsPage& items = window.itemsPage();
  items.select("RightArm", "Меч");
  EXPECT_FALSE(items.wear().isEnabled()) << "worn already";
  items.select("RightArm", "Секира");
  ASSERT_TRUE(items.wear().isEnabled()) << items.wear().toolTip().toStdString();
  boxes.answer = false;
  items.wear().click();
  ASSERT_EQ(boxes.questions.size(), 1u);
  EXPECT_NE(boxes.questions[0].indexOf(QStringLiteral("«!Секира»")), -1) << boxes.questions[0].toStdString();
  EXPECT_TRUE(fs::exists(arm / "Секира.wep")) << "nothing done without a yes";
  boxes.answer = true;
  items.wear().click();
  ASSERT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
  QTreeWidgetItem* arms = items.tree().topLevelItem(0);
  ASSERT_EQ(arms->childCount(), 2);
  EXPECT_EQ(arms->child(0)->text(0), QStringLiteral("!Секира"));
  EXPECT_EQ(arms->child(0)->text(1), QStringLiteral("надет"));
  EXPECT_EQ(items.tree().currentItem(), arms->child(0));
}

// A transparent PNG lies on the portraits' parchment, not on black; a JPEG
// cut short is taken only when the maker says so.
TEST_F(AMakersSession, PicturesTheMakerGivesAreTakenAsTheySeemOrAskedAbout) {
  QImage transparent(400, 400, QImage::Format_ARGB32);
  transparent.fill(Qt::transparent);
  QPainter(&transparent).fillRect(150, 150, 100, 100, QColor(0xa8, 0x32, 0x2a));
  const QString png = QString::fromStdString((data / "cut-out.png").string());
  ASSERT_TRUE(transparent.save(png, "png"));
  const LoadedPicture laid = loadPicture(png);
  ASSERT_EQ(laid.problem, QString());
  EXPECT_EQ(laid.image.pixel(10, 10), PictureBackground);
  EXPECT_EQ(laid.image.pixel(200, 200), QColor(0xa8, 0x32, 0x2a).rgb());

  const std::string whole = velloran::testing::MakeJpeg(300, 300, [](int, std::vector<unsigned char>& row) {
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>(i * 5);
  });
  const QString cut = QString::fromStdString((data / "cut.jpg").string());
  WriteFile(data / "cut.jpg", whole.substr(0, whole.size() / 2));
  boxes.pictures = {cut, cut};
  boxes.answer = false;
  EXPECT_FALSE(askForPicture(boxes, nullptr));
  ASSERT_EQ(boxes.questions.size(), 1u);
  EXPECT_NE(boxes.questions[0].indexOf(QStringLiteral("«cut.jpg» обрывается")), -1) << boxes.questions[0].toStdString();
  boxes.answer = true;
  EXPECT_TRUE(askForPicture(boxes, nullptr));

  // A FIFO picked in the file dialog is refused, never waited on.
  MakeFifo(data / "pipe.jpg");
  boxes.pictures = {QString::fromStdString((data / "pipe.jpg").string())};
  EXPECT_FALSE(askForPicture(boxes, nullptr));
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_NE(boxes.errors[0].indexOf(QStringLiteral("не обычный файл")), -1) << boxes.errors[0].toStdString();
}

// What the new-character dialog says of a name as it is typed, in a room kept
// for it; the character page keeps its form in place when its note comes.
TEST_F(AMakersSession, ANameIsToldWhatTheBattleWindowAndTheFileNameHoldOf) {
  WorkshopWindow window(data, boxes);
  window.show();
  WhenOpen<NewCharacterDialog>([&](NewCharacterDialog& d) {
    const QSize size = d.size();
    d.name().setText(QStringLiteral("Ян"));
    EXPECT_EQ(d.nameNote().text(), QString());
    d.name().setText(QStringLiteral("Всеволод Великий Защитник Северных Земель"));
    EXPECT_NE(d.nameNote().text().indexOf(QStringLiteral("окно боя")), -1) << d.nameNote().text().toStdString();
    EXPECT_TRUE(d.create().isEnabled());
    d.name().setText(QString(120, QChar(0x042F)));
    EXPECT_NE(d.nameNote().text().indexOf(QStringLiteral("осталось байт: 6")), -1) << d.nameNote().text().toStdString();
    d.name().setText(QStringLiteral("Маг (образец)"));
    EXPECT_FALSE(d.create().isEnabled());
    EXPECT_NE(d.problem().text().indexOf(QStringLiteral("пометкой")), -1) << d.problem().text().toStdString();
    EXPECT_EQ(d.size(), size);
    d.reject();
  });
  window.newCharacter().click();

  // A rename to a long name asks first, saying what the battle window shows.
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Маг")));
  boxes.text = QStringLiteral("Маг Всеволод Великий Защитник Северных Земель");
  boxes.answer = false;
  window.rename().click();
  ASSERT_EQ(boxes.questions.size(), 2u);
  EXPECT_NE(boxes.questions[1].indexOf(QStringLiteral("видна лишь середина")), -1) << boxes.questions[1].toStdString();
  EXPECT_TRUE(fs::exists(hero("Маг"))) << "not renamed without a yes";

  CharacterPage& page = window.characterPage();
  QApplication::processEvents();
  const int formTop = page.field(3).mapTo(&window, QPoint(0, 0)).y();
  {
    const velloran::HeroLock game = velloran::LockHero(velloran::DataFolder(data), "Маг");
    window.recheck();
    QApplication::processEvents();
    ASSERT_FALSE(page.note().text().isEmpty());
    EXPECT_EQ(page.field(3).mapTo(&window, QPoint(0, 0)).y(), formTop) << "the form stays where it was";
  }
}

}  // namespace
}  // namespace workshop::ui::testing
