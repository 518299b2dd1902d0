// SPDX-License-Identifier: GPL-3.0-or-later
// The workshop as a character maker meets it at its own size: photos as a
// phone takes them, long names, and the smaller things a window says.
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWindow>

#include "battles_page.h"
#include "character_page.h"
#include "check_window.h"
#include "deleted_dialog.h"
#include "files/hero_lock.h"
#include "item_dialog.h"
#include "items_page.h"
#include "look.h"
#include "new_character_dialog.h"
#include "pictures.h"
#include "portrait_dialog.h"
#include "support/jpeg.h"
#include "window_fixture.h"
#include "workshop/characters.h"
#include "workshop_window.h"

namespace workshop::ui::testing {
namespace {

namespace F = velloran::Field;

// Gives the path back, so that writing a picture and loading it fit into one expression.
QString Written(const fs::path& file, const std::string& bytes) {
  velloran::testing::WriteFile(file, bytes);
  return QString::fromStdString(file.string());
}

// A JPEG whose EXIF asks for a quarter turn clockwise, as a phone held upright writes it.
std::string TurnedJpeg(int width, int height) {
  // An ordinary JPEG is the base; the turn is spliced in as one more segment, so width and height
  // here are those before turning: 80 x 60 is to be read as 60 x 80.
  const std::string jpeg = velloran::testing::TinyJpeg(width, height);
  // Each piece is built with its length, because a std::string made from the bare literal would
  // end at the first zero byte: "MM" alone instead of 8 bytes.
  const std::string tiff = std::string("MM\0\x2a\0\0\0\x08", 8) + std::string("\0\x01", 2) +
                           std::string("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) + std::string(4, '\0');
  const std::string exif = std::string("Exif\0\0", 6) + tiff;
  // A JPEG segment's length counts its own two bytes but not the marker before them. Here exif is
  // 6 + 26 = 32 bytes, so the length is 34, written high byte first as 0 and 34.
  const std::size_t length = exif.size() + 2;
  const std::string segment =
      std::string("\xff\xe1") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xff) + exif;
  // The first two bytes are the start-of-image marker, which has to stay in front; the new segment
  // goes right after it.
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// The checksum PNG keeps for each chunk, worked out bit by bit without a table, which is fast
// enough for the 17 bytes it is given here.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (char c : bytes) {
    // Through unsigned char, since a negative char would be sign-extended and flip the upper 24
    // bits of crc as well.
    crc ^= static_cast<unsigned char>(c);
    // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the polynomial
    // is mixed in only when a one is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header claims width x height.
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  // A real 8 x 8 picture is encoded first, so everything but the claimed size is a well-formed
  // PNG, and the file stays small however large it says it is.
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(Qt::gray);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  small.save(&buffer, "png");
  std::string png = bytes.toStdString();
  auto put = [&](std::size_t at, std::uint32_t v) {
    // PNG numbers are written highest byte first: 9000 is 0x2328, so the four bytes become 00 00
    // 23 28.
    for (int k = 0; k < 4; ++k) png[at + static_cast<std::size_t>(k)] = static_cast<char>(v >> (24 - 8 * k));
  };
  // The signature (8), the IHDR chunk's length (4) and type (4), then width and height.
  put(16, width);
  put(20, height);
  // This comes after both sizes, because the checksum covers them: 4 bytes of type and 13 of
  // header data, 17 from offset 12, with the checksum itself at 29. With the old one a reader
  // would call the file broken before looking at its size.
  put(29, Crc32(png.substr(12, 17)));
  return png;
}

using PhotosAsAPhoneTakesThem = WindowTest;

TEST_F(PhotosAsAPhoneTakesThem, LargePicturesAreReadScaledAndTurnedUpright) {
  // The longer side is brought down to 2048 and the other follows: 8000 x 6000 gives 6000 * 2048 /
  // 8000 = 1536. For the turned one 4000 * 2048 / 6000 is 1365, and the turn then swaps the sides
  // to 1365 x 2048. Pictures already within 2048 keep their size.
  const struct {
    const char* label;
    std::string bytes;
    QSize read;
  } cases[] = {
      {"48 megapixels", velloran::testing::TinyJpeg(8000, 6000), QSize(2048, 1536)},
      {"turned by its EXIF", TurnedJpeg(80, 60), QSize(60, 80)},
      {"a large one turned", TurnedJpeg(6000, 4000), QSize(1365, 2048)},
      {"a small one as it is", velloran::testing::TinyJpeg(300, 200), QSize(300, 200)},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case has a file of its own, photo1.jpg to photo4.jpg, so no case reads what another
    // wrote.
    const LoadedPicture picture = loadPicture(Written(data / ("photo" + std::to_string(++n) + ".jpg"), c.bytes));
    EXPECT_EQ(picture.problem, QString()) << c.label;
    EXPECT_EQ(picture.image.size(), c.read) << c.label;
  }
}

TEST_F(PhotosAsAPhoneTakesThem, APictureTooLargeToReadIsRefusedWithTheLimit) {
  // 30000 x 30000 is 900 million pixels, over the 400 allowed for a JPEG. The refusal has to come
  // with a null image and a text for the maker.
  const LoadedPicture jpeg = loadPicture(Written(data / "huge.jpg", velloran::testing::JpegClaiming(30000, 30000)));
  EXPECT_TRUE(jpeg.image.isNull());
  EXPECT_EQ(jpeg.problem.toStdString(),
            "Картинка 30000 x 30000 (900 Мп) слишком велика: мастерская берёт фотографии JPEG до 400 Мп.");
  // A PNG is decoded whole, so within what Qt lets a picture take.
  const LoadedPicture png = loadPicture(Written(data / "huge.png", PngClaiming(9000, 6000)));
  EXPECT_TRUE(png.image.isNull());
  // 9000 x 6000 is 54 million pixels: a JPEG of that size would be read, so the refusal must name
  // PNG's own limit.
  EXPECT_NE(png.problem.indexOf(QStringLiteral("9000 x 6000 (54 Мп) слишком велика")), -1) << png.problem.toStdString();
  EXPECT_NE(png.problem.indexOf(QStringLiteral("картинки PNG мастерская читает до 34 Мп")), -1)
      << png.problem.toStdString();
}

// The photo of a Monster, cut into its portrait through the page.
TEST_F(PhotosAsAPhoneTakesThem, A48MegapixelPhotoBecomesAMonstersPortrait) {
  boxes.pictures = {Written(data / "dragon.jpg", velloran::testing::TinyJpeg(8000, 6000))};
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Дракон")));
  QString heading;
  // The handler is set up before the click that opens the dialog. The heading is read right after
  // that click returns, so by then the dialog has opened, been accepted and closed.
  WhenOpen<PortraitDialog>([&](PortraitDialog& crop) {
    heading = crop.findChild<ElidedLabel*>()->fullText();
    // The photo arrives as 2048 x 1536, so the largest square that fits has a side of 1536.
    EXPECT_EQ(crop.view().square().side, 1536) << "the whole height of the photo as read";
    crop.accept();
  });
  window.characterPage().changePortrait().click();
  // The message after an assertion is evaluated only when it fails, that is when there is an
  // error, so front() is not called on an empty list.
  ASSERT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
  EXPECT_EQ(heading, QStringLiteral("Портрет персонажа «Дракон»"));
  window.characterPage().save().click();
  ASSERT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
  // Read back from the disk after saving: the square of 1536 has become a portrait of 90 x 90.
  EXPECT_EQ(QImage(QString::fromStdString((hero("Дракон") / "Дракон.JPG").string())).size(), QSize(90, 90));
  EXPECT_EQ(window.characterPage().savedNote().text(), QStringLiteral("Файлы «Дракон.hed» и «Дракон.JPG» сохранены."));
}

using TheWindowKeepsItsSize = WindowTest;

// What the list needs for an item to show whole, against what it gives it.
int Needed(QListWidget& list, int row) {
  // The option carries the list's own font and icon size, as the width the delegate answers
  // depends on both.
  QStyleOptionViewItem option;
  option.initFrom(&list);
  option.decorationSize = list.iconSize();
  return list.itemDelegate()->sizeHint(option, list.model()->index(row, 0)).width();
}

TEST_F(TheWindowKeepsItsSize, ALongNameIsCutAndTheNumbersStayWhole) {
  // MakeCharacter comes before the window, so that the list holds the long name from the start.
  const std::string longName = "Всеволод Великий Защитник Северных Земель и Гроза Драко";  // 55 letters
  MakeCharacter(data, {longName, "Маг", true, ""});
  WorkshopWindow window(data, boxes);
  window.resize(1008, 700);
  window.show();
  QApplication::processEvents();
  const QSize before = window.size();
  QListWidget& list = window.characters();
  ASSERT_TRUE(window.selectCharacter(QString::fromStdString(longName)));
  // Each page is brought to the front in turn, because a page with a long text could ask for more
  // width only once it is shown. Events are processed before measuring, so the layout has settled.
  for (QWidget* page : {static_cast<QWidget*>(&window.characterPage()), static_cast<QWidget*>(&window.itemsPage()),
                        static_cast<QWidget*>(&window.battlesPage())}) {
    window.tabs().setCurrentWidget(page);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), before);
    EXPECT_LE(window.minimumSizeHint().width(), 1008);
  }
  // The label keeps the whole name in fullText() while text() is what is drawn, cut with an
  // ellipsis.
  const ElidedLabel& title = window.characterPage().title();
  EXPECT_EQ(title.fullText().toStdString(), longName);
  EXPECT_TRUE(title.text().endsWith(QStringLiteral("…"))) << title.text().toStdString();
  EXPECT_LE(title.width(), window.width() / 2);

  // No sideways scrolling; every other character's line shows whole, the
  // scroll bar's room kept beside it.
  EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
  // When the vertical bar is hidden its width is taken off anyway, so the lines still fit on the
  // day the list grows long enough to need it. When it is visible the viewport is already
  // narrower.
  const int room = list.viewport()->width() -
                   (list.verticalScrollBar()->isVisible() ? 0 : list.verticalScrollBar()->sizeHint().width());
  for (int row = 0; row < list.count(); ++row) {
    // The long name's own line is the one allowed to be cut. It is found by its beginning, since
    // the line may go on after the name.
    if (list.item(row)->text().startsWith(QString::fromStdString(longName))) continue;
    EXPECT_LE(Needed(list, row), room) << list.item(row)->text().toStdString();
  }
}

// At the window's size every line is whole, "золото 678" too, with no bar to scroll sideways.
TEST_F(TheWindowKeepsItsSize, TheListShowsEveryLineWholeAtTheWindowsSize) {
  // The warrior's values with long numbers in them, to make a line about as wide as a rich hero
  // needs.
  RecordValues rich = *ReadCharacter(data, "Воин")->values;
  rich.value(3) = "678";
  rich.value(4) = "1108";
  rich.value(5) = "1200";
  rich.value(16) = "44000";
  rich.value(17) = "100000";
  MakeCharacter(data, {"Ратибор", "Воин", false, ""});
  // The values were read from «Воин» and still carry that name, so it is changed before saving.
  // The lambda runs at once and hands over a copy of rich.
  SaveCharacter(data, "Ратибор", [&] {
    rich.name = "Ратибор";
    return rich;
  }());
  WorkshopWindow window(data, boxes);
  window.resize(1008, 700);
  window.show();
  QApplication::processEvents();
  QListWidget& list = window.characters();
  // A maximum of 0 means there is nothing to scroll sideways to, whether or not the bar is drawn.
  EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
  const int room = list.viewport()->width() -
                   (list.verticalScrollBar()->isVisible() ? 0 : list.verticalScrollBar()->sizeHint().width());
  // Without this the loop would pass even if the line with the long numbers were not in the list
  // at all.
  bool seen = false;
  for (int row = 0; row < list.count(); ++row) {
    seen = seen || list.item(row)->text().contains(QStringLiteral("золото 678"));
    EXPECT_LE(Needed(list, row), room) << list.item(row)->text().toStdString();
  }
  EXPECT_TRUE(seen);
}

// Where a widget stands in its window.
QRect InWindow(const QWidget& widget) { return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()); }

TEST_F(TheWindowKeepsItsSize, TheNewCharactersRefusalStandsBelowThePortraitWhole) {
  WorkshopWindow window(data, boxes);
  window.show();
  WhenOpen<NewCharacterDialog>([&](NewCharacterDialog& d) {
    // Taken before the refusal appears, to show afterwards that the dialog did not grow to make
    // room for it.
    const QSize size = d.size();
    d.name().setText(QString(250, QChar('a')));
    QApplication::processEvents();
    const QLabel& problem = d.problem();
    ASSERT_NE(problem.text().indexOf(QStringLiteral("слишком длинное")), -1);
    // Both are measured in the window's coordinates, since a widget's own geometry is relative to
    // its parent and the two may have different ones.
    EXPECT_GE(InWindow(problem).top(), InWindow(d.portrait()).bottom());
    // heightForWidth() is what the wrapped text needs at the label's present width; a smaller
    // height would hide its last line.
    EXPECT_GE(problem.height(), problem.heightForWidth(problem.width())) << "no line of it cut off";
    EXPECT_EQ(d.size(), size);
    d.reject();
  });
  window.newCharacter().click();
}

TEST_F(TheWindowKeepsItsSize, ATallPictureInTheCropDialogLeavesItsControlsClear) {
  // One shape that presses on the height, one on the width, and a square.
  for (const QSize shape : {QSize(1000, 4000), QSize(4000, 1000), QSize(1200, 1200)}) {
    PortraitDialog crop(TestPhoto(shape.width(), shape.height()), QStringLiteral("Портрет персонажа «Ян»"));
    crop.show();
    QApplication::processEvents();
    const QRect view = InWindow(crop.view());
    for (QWidget* control : crop.findChildren<QWidget*>()) {
      // Only visible buttons, labels and sliders are compared. The view itself and the widgets
      // that contain it are skipped, as they overlap it by nature.
      if (!control->isVisible() || control == &crop.view() || control->isAncestorOf(&crop.view()) ||
          !(qobject_cast<QPushButton*>(control) || qobject_cast<QLabel*>(control) || qobject_cast<QSlider*>(control)))
        continue;
      EXPECT_FALSE(InWindow(*control).intersects(view))
          << shape.width() << " x " << shape.height() << ": " << control->metaObject()->className();
    }
    EXPECT_LE(crop.sizeHint().height(), 700) << "fits a small screen";
  }
}

using SmallerThings = WindowTest;

// The colour a box is drawn in, away from its text.
QRgb Background(QLineEdit& field) {
  // Changes of style and state are let through first, or the grab could show the box as it was.
  QApplication::processEvents();
  const QImage image = field.grab().toImage();
  // Six pixels in from the right edge at half height, which short texts don't reach. Measured on
  // the image, because on a scaled screen it has more pixels than the widget.
  return image.pixel(image.width() - 6, image.height() / 2);
}

TEST_F(SmallerThings, ReadOnlyAndRefusedBoxesLookSo) {
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Маг")));
  CharacterPage& page = window.characterPage();
  // The colour of an ordinary box is taken before anything is refused; the later colours are
  // compared with it.
  const QRgb plain = Background(page.field(3));
  page.field(3).setText("12a");
  const QRgb refused = Background(page.field(3));
  EXPECT_NE(refused, plain);
  EXPECT_FALSE(page.field(3).toolTip().isEmpty());
  // A valid value goes back in, so that the read-only look below is not mixed with the look of a
  // refusal.
  page.field(3).setText("10");
  {
    // The hero is held until the end of this block, so the recheck inside sees it in a game and
    // the one after it sees it free.
    const velloran::HeroLock game = velloran::LockHero(velloran::DataFolder(data), "Маг");
    window.recheck();
    ASSERT_TRUE(page.field(3).isReadOnly());
    EXPECT_NE(Background(page.field(3)), plain) << "a read-only box looks like one";
    EXPECT_NE(Background(page.field(3)), refused);
  }

  // An item's refused value is marked on its box as a character's is.
  window.recheck();
  window.tabs().setCurrentWidget(&window.itemsPage());
  window.itemsPage().tree().setCurrentItem(window.itemsPage().tree().topLevelItem(2));
  WhenOpen<ItemDialog>([&](ItemDialog& d) {
    const QRgb itemPlain = Background(d.value(F::Defence));
    d.value(F::Defence).setText("100000");
    // Compared with the colour taken on the character's page, so the two places have to mark a
    // refusal alike.
    EXPECT_EQ(Background(d.value(F::Defence)), refused);
    EXPECT_NE(Background(d.value(F::Defence)), itemPlain);
    EXPECT_FALSE(d.value(F::Defence).toolTip().isEmpty());
    // The box next to it was not touched and must stay plain.
    EXPECT_EQ(Background(d.value(F::Health)), itemPlain);
    d.reject();
  });
  window.itemsPage().add().click();
}

TEST_F(SmallerThings, SavingSaysSo) {
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Маг")));
  CharacterPage& page = window.characterPage();
  EXPECT_EQ(page.savedNote().text(), QString());
  // The note is empty before the first save, names the file after it, and is cleared again by the
  // next edit, so it never stands beside values that are not saved.
  page.field(3).setText("77");
  page.save().click();
  EXPECT_EQ(page.savedNote().text(), QStringLiteral("Файл «Маг.hed» сохранён."));
  page.field(3).setText("78");
  EXPECT_EQ(page.savedNote().text(), QString()) << "until the next edit";
}

TEST_F(SmallerThings, TheCheckNamesSlotsAsTheTreeDoesAndStaysBesideTheWindow) {
  // The picture is copied along with the weapon, so the slot that doesn't take it is what the
  // check has to report, not a missing picture.
  fs::copy_file(hero("Воин") / "Equipement/RightArm/Меч.wep", hero("Воин") / "Equipement/LeftArm/Кинжал.wep");
  fs::copy_file(hero("Воин") / "Equipement/RightArm/Меч.jpg", hero("Воин") / "Equipement/LeftArm/Кинжал.jpg");
  WorkshopWindow window(data, boxes);
  window.show();
  window.check().click();
  CheckWindow& check = *window.checkWindow();
  EXPECT_EQ(check.parentWidget(), nullptr);
  // The next line goes through this handle, so the test stops here if there is none.
  ASSERT_NE(check.windowHandle(), nullptr);
  EXPECT_EQ(check.windowHandle()->transientParent(), nullptr) << "not kept above the main window";
  bool seen = false;
  for (int r = 0; r < check.table().rowCount(); ++r) {
    const QString what = check.table().item(r, CheckWindow::WhatColumn)->text();
    // The folder's name must appear in no row, while at least one row has to name the slot in the
    // maker's words.
    EXPECT_EQ(what.indexOf(QStringLiteral("LeftArm")), -1) << what.toStdString();
    seen = seen || what.contains(QStringLiteral("ячейке «Левая рука»"));
  }
  EXPECT_TRUE(seen);
  // The check window has no parent to close it, so the main window has to do so. It is only hidden
  // then, as the test still asks it afterwards.
  window.close();
  EXPECT_FALSE(check.isVisible()) << "it closes with the workshop";
}

// The dagger in the left arm, opened in the item dialog as the file has it.
TEST_F(SmallerThings, AnItemInASlotThatDoesNotTakeItOpensAsItIs) {
  fs::copy_file(hero("Воин") / "Equipement/RightArm/Меч.wep", hero("Воин") / "Equipement/LeftArm/Кинжал.wep");
  fs::copy_file(hero("Воин") / "Equipement/RightArm/Меч.jpg", hero("Воин") / "Equipement/LeftArm/Кинжал.jpg");
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Воин")));
  window.itemsPage().select("LeftArm", "Кинжал");
  WhenOpen<ItemDialog>([&](ItemDialog& d) {
    EXPECT_EQ(d.kind().currentText(), QStringLiteral("Одноручное оружие — не для этой ячейки"));
    // isVisibleTo() asks whether the box is hidden within the dialog, whatever the state of the
    // dialog itself.
    EXPECT_TRUE(d.value(F::MinAt).isVisibleTo(&d));
    EXPECT_FALSE(d.save().isEnabled());
    EXPECT_NE(d.problem().text().indexOf(QStringLiteral("не подходит")), -1);
    // Looked up by its letter, not its place: the kind the slot does not take stands in the list
    // too.
    d.kind().setCurrentIndex(d.kind().findData(QChar('q')));
    EXPECT_TRUE(d.save().isEnabled()) << d.problem().text().toStdString();
    // Rejected, so the file stays the weapon it was.
    d.reject();
  });
  window.itemsPage().edit().click();
}

TEST_F(SmallerThings, ADeletedCharacterComesBackFromDeleted) {
  MakeCharacter(data, {"Ян", "Воин", true, ""});
  WorkshopWindow window(data, boxes);
  window.show();
  ASSERT_TRUE(window.selectCharacter(QStringLiteral("Ян")));
  window.remove().click();
  ASSERT_FALSE(window.selectCharacter(QStringLiteral("Ян")));
  // The new name differs only in its first letter's case, and that already counts as taken.
  MakeCharacter(data, {"ян", "Маг", false, ""});
  // The character was made behind the window's back, so the list has to be told to read the folder
  // again.
  window.refreshList();
  // Refused while a character of that name is there.
  WhenOpen<DeletedDialog>([&](DeletedDialog& d) {
    ASSERT_EQ(d.list().count(), 1);
    EXPECT_FALSE(d.restore().isEnabled());
    EXPECT_NE(d.note().text().indexOf(QStringLiteral("«ян» уже есть")), -1) << d.note().text().toStdString();
    d.reject();
  });
  window.deleted().click();
  // With «ян» gone too, the name is free and two characters wait in the dialog; the first row is
  // «Ян», as the checks at the end show.
  DeleteCharacter(data, "ян");
  window.refreshList();
  WhenOpen<DeletedDialog>([&](DeletedDialog& d) {
    ASSERT_EQ(d.list().count(), 2);
    d.list().setCurrentRow(0);
    ASSERT_TRUE(d.restore().isEnabled());
    d.restore().click();
  });
  window.deleted().click();
  // The one brought back becomes the selected character, and its equipment returns with it.
  EXPECT_EQ(window.current(), QStringLiteral("Ян"));
  EXPECT_TRUE(fs::exists(hero("Ян") / "Equipement/RightArm/Меч.wep"));
}

}  // namespace
}  // namespace workshop::ui::testing
