// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/image.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/jpeg.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"

namespace {

// Checks drawing on an in-memory image and decoding JPEG pictures from files and from buffers. The
// picture tests build their JPEG bytes in memory, write them into a folder of their own through
// the fixture, then compare pixels, sizes or the full text of the error. Whole pictures go through
// loadJpegFile or decodeJpeg, while corners go through readJpeg on an InputFile, which can also
// charge a PictureBudget. Messages are compared word for word, so a new wording in the toolkit has
// to be matched here.
TEST(Canvas, RectangleIsFramedFilledAndCutByTheEdge) {
  tk::Image img(90, 40);
  tk::Canvas c(img);
  c.setBrush({255, 0, 0});
  // The right and bottom edges are exclusive: this covers columns 0 to 116 and rows 0 to 19. The
  // image ends at column 89, so the right border, due at column 116, is lost and row 20 stays
  // white.
  c.rectangle(0, 0, 117, 20);
  EXPECT_EQ(img.rgb(0, 5), (tk::Rgb{0, 0, 0}));     // left border
  EXPECT_EQ(img.rgb(45, 0), (tk::Rgb{0, 0, 0}));    // top border
  EXPECT_EQ(img.rgb(89, 5), (tk::Rgb{255, 0, 0}));  // no right border: it lies beyond the edge
  EXPECT_EQ(img.rgb(10, 19), (tk::Rgb{0, 0, 0}));   // bottom border
  EXPECT_EQ(img.rgb(10, 20), (tk::Rgb{255, 255, 255}));
  c.rectangle(0, 20, 0, 40);  // empty: nothing
  c.rectangle(0, 20, -5, 40);
  // A zero or negative width must not leave even a border behind; a left border drawn at column 0
  // would turn this pixel black.
  EXPECT_EQ(img.rgb(0, 30), (tk::Rgb{255, 255, 255}));
}

TEST(Jpeg, MissingAndCorruptFilesSayWhy) {
  try {
    tk::loadJpegFile("no/such/picture.JPG");
    FAIL();
  } catch (const tk::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"no/such/picture.JPG\". No such file or directory");
  }
  EXPECT_THROW(tk::decodeJpeg("not a jpeg at all", "x.jpg"), tk::Error);
  // This one begins as a JPEG does but ends after four bytes, so the failure comes from running
  // out of data and not from a wrong start.
  EXPECT_THROW(tk::decodeJpeg(std::string("\xFF\xD8\xFF\xE0", 4), "cut.jpg"), tk::Error);
}

// A small grey JPEG; its header can then be made to claim another size.
using velloran::testing::Claiming;
using velloran::testing::TinyJpeg;

// A picture of colour gradients, each pixel its own, for comparing decodes.
std::string Gradient(int width, int height, bool progressive = false) {
  return velloran::testing::MakeJpeg(
      width, height,
      [width](int y, std::vector<unsigned char>& row) {
        for (int x = 0; x < width; ++x) {
          // Three bytes per pixel, each wrapping at 256: the pixel at x = 300, y = 10 gets 44, 10
          // and 54.
          row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(x);
          row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(y);
          row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(x + y);
        }
      },
      progressive);
}

// Gives each test an empty folder named after it, under the working directory, so that tests do
// not meet each other's files.
class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::path("image_test_files") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run must go first: mkfifo, for one, fails when the name already
    // exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  std::filesystem::path write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before the path is returned. Writing to the same name again replaces the
    // old content.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  std::filesystem::path dir;
};

TEST_F(PictureFiles, AHeaderClaimingAHugePictureIsRefusedWithItsSize) {
  const std::string small = TinyJpeg(16, 16);
  // Each limit is crossed on its own as well: 5001 x 5000 is 25,005,000 points with both sides
  // allowed, and 16385 x 100 is only 1,638,500 points but one side is too long. 60000 x 60000 is
  // 3,600,000,000, which no longer fits a signed 32-bit product.
  const struct { unsigned width, height; } huge[] = {{20000, 20000}, {60000, 60000}, {5001, 5000}, {16385, 100}};
  for (const auto& h : huge) {
    const auto file = write("huge.JPG", Claiming(small, h.width, h.height));
    const std::string size = std::to_string(h.width) + " x " + std::to_string(h.height) + " точек";
    try {
      tk::loadJpegFile(file);
      ADD_FAILURE() << size;
    } catch (const tk::Error& e) {
      EXPECT_EQ(std::string(e.what()), "Не удалось открыть \"" + file.generic_string() + "\": в картинке " + size +
                                           ", а картинка может быть не больше 25 миллионов точек и 16384 точек по "
                                           "стороне.");
    }
    EXPECT_THROW(tk::decodeJpeg(Claiming(small, h.width, h.height), "x.jpg"), tk::Error);
  }
}

// A picture whose scans go over its blocks too often is refused once the work
// passes the bound, whatever its size and scans: a scan repeated to the scan
// cap over a large picture; the same picture with its two scans, and a small
// picture with hundreds of them, are read.
TEST_F(PictureFiles, APictureWhoseScansTakeTooLongIsRefusedWithItsSize) {
  const struct {
    const char* what;
    int width, height, scans;
    bool refused;
  } cases[] = {
      {"a large picture, 499 scans", 4896, 4896, 499, true},
      {"a large picture, 12 scans", 4896, 4896, 12, true},
      {"a large picture, 2 scans", 4896, 4896, 2, false},
      {"a small picture, 499 scans", 200, 200, 499, false},
  };
  for (const auto& c : cases) {
    const auto file = write("scans.JPG", velloran::testing::RepeatedScans(c.width, c.height, c.scans));
    tk::PictureBudget budget(tk::GamePictureBudget);
    tk::InputFile in(file);
    try {
      const tk::JpegPicture picture = tk::readJpeg(in, {90, 90, &budget, true});
      EXPECT_FALSE(c.refused) << c.what;
      EXPECT_EQ(picture.image.rgb(89, 89), (tk::Rgb{128, 128, 128})) << c.what;
    } catch (const tk::Error& e) {
      EXPECT_TRUE(c.refused) << c.what << ": " << e.what();
      const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height) + " точек";
      EXPECT_EQ(std::string(e.what()), "Не удалось открыть \"" + file.generic_string() + "\": картинка " + size +
                                           " слишком сложная: её проходы вместе читают больше 4 миллионов блоков 8 "
                                           "x 8 точек, а больше игра не читает.")
          << c.what;
    }
    EXPECT_EQ(budget.left(), budget.total()) << c.what;
  }
}

// A start's sixteen pictures: on each side a portrait and the seven slots'
// items, decoded as far as a portrait shows, within the work its character's
// pictures share; stopped at the first refused, as the start is.
struct SixteenRead {
  int read = 0;
  std::string refusal;
};
SixteenRead ReadSixteen(const std::filesystem::path& portrait, const std::filesystem::path& item) {
  tk::PictureBudget budget(tk::GamePictureBudget);
  std::vector<tk::JpegPicture> held;
  SixteenRead r;
  for (int side = 0; side < 2; ++side) {
    tk::PictureWork work(tk::CharacterPictureWork);
    for (int i = 0; i < 8; ++i) {
      tk::InputFile in(i == 0 ? portrait : item);
      try {
        held.push_back(tk::readJpeg(in, {90, 90, &budget, true, &work}));
        ++r.read;
      } catch (const tk::Error& e) {
        r.refusal = e.what();
        return r;
      }
    }
  }
  return r;
}

// The pictures of a character share a bound of decoding work, counted by
// their bytes as their coding costs, the blocks their scans go over and the
// blocks they hold meanwhile: whatever they are made of, a start's sixteen
// stay well under a second. A picture beyond what its character has left is
// refused, naming it.
TEST_F(PictureFiles, ACharactersPicturesTogetherStayWithinTheirWork) {
  using velloran::testing::NoisyJpeg;
  using velloran::testing::RepeatedScans;
  const std::string complex =
      "картинка 4896 x 4896 точек слишком сложная: её проходы вместе читают больше 4 миллионов блоков 8 x 8 точек, а "
      "больше игра не читает.";
  const std::string together =
      "картинки персонажа вместе слишком тяжелы для чтения: игра отводит на них около 0,35 секунды, и этой картинке "
      "времени уже не хватает.";
  const struct {
    const char* what;
    std::string portrait, item;  // no item: the portrait's picture
    int read;                    // before the first refused
    std::string refusal;         // its words after the file's name; none: all read
  } cases[] = {
      // Refused alone, from its scans (0.68 s each before).
      {"a scan repeated to the cap of scans", RepeatedScans(4896, 4896, 499), "", 0, complex},
      // About 35 ms each: all sixteen fit.
      {"just below one picture's bound of scans", RepeatedScans(4896, 4896, 10), "", 16, ""},
      // About 90 ms each (1.4 s for sixteen before): a side reads three.
      {"dense progressive photos of 2.5 MB", NoisyJpeg(4000, 3000, 32, true), "", 3, together},
      // Each counts: the bytes of a dense portrait, then the scans of items.
      {"a dense portrait, items just below the bound of scans", NoisyJpeg(4000, 3000, 32, true),
       RepeatedScans(4896, 4896, 10), 6, together},
      // Arithmetic coding costs about four times as much a byte as Huffman's.
      {"dense arithmetic pictures of 1.3 MB", NoisyJpeg(2000, 2000, 64, true, true), "", 2, together},
      {"a progressive phone photo as each portrait, small items", Gradient(4000, 3000, true), Gradient(66, 81, true),
       16, ""},
      {"a phone photo as every picture", Gradient(4000, 3000), "", 16, ""},
  };
  for (const auto& c : cases) {
    const auto portrait = write("portrait.JPG", c.portrait);
    const auto item = c.item.empty() ? portrait : write("item.jpg", c.item);
    const SixteenRead r = ReadSixteen(portrait, item);
    EXPECT_EQ(r.read, c.read) << c.what << ": " << r.refusal;
    const std::string refused = (r.read == 0 ? portrait : item).generic_string();
    EXPECT_EQ(r.refusal, c.refusal.empty() ? "" : "Не удалось открыть \"" + refused + "\": " + c.refusal) << c.what;
  }
}

// A picture that alone takes more work than its character has is refused with
// its size; the work it took is spent, and what follows it is refused too.
TEST_F(PictureFiles, APictureHeavierThanAllItsCharactersWorkIsRefusedAlone) {
  const auto dense = write("dense.JPG", velloran::testing::NoisyJpeg(2000, 2000, 127, true));
  const auto small = write("small.jpg", TinyJpeg(16, 16));
  tk::PictureBudget budget(tk::GamePictureBudget);
  tk::PictureWork work(20'000'000);
  const auto read = [&](const std::filesystem::path& file) -> std::string {
    tk::InputFile in(file);
    try {
      tk::readJpeg(in, {90, 90, &budget, true, &work});
      return "";
    } catch (const tk::Error& e) {
      return e.what();
    }
  };
  EXPECT_EQ(read(dense), "Не удалось открыть \"" + dense.generic_string() +
                             "\": картинка 2000 x 2000 точек слишком тяжела для чтения: на неё ушло бы больше 0,02 "
                             "секунды, а столько игра отводит всем картинкам персонажа вместе.");
  EXPECT_EQ(work.left(), 0u);
  EXPECT_EQ(read(small), "Не удалось открыть \"" + small.generic_string() +
                             "\": картинки персонажа вместе слишком тяжелы для чтения: игра отводит на них около 0,02 "
                             "секунды, и этой картинке времени уже не хватает.");
  EXPECT_EQ(budget.left(), budget.total());
  // Without a bound of work it is read.
  tk::InputFile in(dense);
  EXPECT_NO_THROW(tk::readJpeg(in, {90, 90, &budget, true}));
}

TEST_F(PictureFiles, APhonePhotoIsStillAPortrait) {
  // 12 million points with a longest side of 4000 is within both limits. The last pixel is checked
  // below to show that decoding reached the bottom right corner.
  const auto file = write("photo.JPG", TinyJpeg(4000, 3000));
  const tk::Image image = tk::loadJpegFile(file);
  EXPECT_EQ(image.width, 4000);
  EXPECT_EQ(image.height, 3000);
  EXPECT_EQ(image.rgb(3999, 2999), (tk::Rgb{128, 128, 128}));
}

TEST_F(PictureFiles, TheFileIsDecodedAsItIsRead) {
  const std::string bytes = TinyJpeg(40, 30);
  const tk::Image fromFile = tk::loadJpegFile(write("p.jpg", bytes));
  const tk::Image fromMemory = tk::decodeJpeg(bytes, "p.jpg");
  EXPECT_EQ(fromFile.width, 40);
  EXPECT_EQ(fromFile.pixels, fromMemory.pixels);
  // A file cut before its end marker reads like the same cut buffer.
  const std::string cut = bytes.substr(0, bytes.size() - 2);
  EXPECT_EQ(tk::loadJpegFile(write("cut.jpg", cut)).pixels, tk::decodeJpeg(cut, "cut.jpg").pixels);
}

TEST_F(PictureFiles, AFifoOrAFolderInAPicturesPlaceIsRefusedAtOnce) {
  // Opening a fifo for reading normally blocks until a writer appears, and none ever does here, so
  // a loader that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo((dir / "fifo.JPG").c_str(), 0644), 0);
  std::filesystem::create_directories(dir / "folder.jpg");
  // The inner catch checks the text and rethrows, and the outer macro checks that something was
  // thrown at all; the inner catch alone would pass silently if loading succeeded.
  EXPECT_THROW(
      {
        try {
          tk::loadJpegFile(dir / "fifo.JPG");
        } catch (const tk::Error& e) {
          EXPECT_EQ(std::string(e.what()),
                    "Не удалось открыть \"" + (dir / "fifo.JPG").generic_string() + "\": это не обычный файл.");
          throw;
        }
      },
      tk::Error);
  try {
    tk::loadJpegFile(dir / "folder.jpg");
    FAIL();
  } catch (const tk::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + (dir / "folder.jpg").generic_string() + "\". Is a directory");
  }
}

// A picture control shows its picture from the top left corner at its own
// size: only that corner is decoded, and it is exactly what a whole decode
// shows there.
TEST_F(PictureFiles, AControlDecodesOnlyTheCornerItShowsExactlyAsTheWholePictureHasIt) {
  for (bool progressive : {false, true}) {
    const auto file = write("photo.JPG", Gradient(403, 301, progressive));
    const tk::Image whole = tk::loadJpegFile(file);
    // The sizes cover corners smaller than the picture, one wider than it (500 is clamped to 403)
    // and the full size. Neither 403 nor 301 is a multiple of 8, so the last JPEG blocks are
    // partly outside the picture.
    const struct { int width, height; } controls[] = {{90, 90}, {66, 81}, {21, 21}, {500, 40}, {403, 301}};
    for (const auto& c : controls) {
      tk::InputFile in(file);
      const tk::JpegPicture corner = tk::readJpeg(in, {c.width, c.height, nullptr, true});
      EXPECT_EQ(corner.image.width, std::min(c.width, 403)) << c.width;
      EXPECT_EQ(corner.image.height, std::min(c.height, 301)) << c.height;
      // Differences are counted so that a mismatch gives one message per corner instead of one per
      // pixel.
      int differing = 0;
      for (int y = 0; y < corner.image.height; ++y)
        for (int x = 0; x < corner.image.width; ++x) differing += corner.image.at(x, y) != whole.at(x, y);
      EXPECT_EQ(differing, 0) << c.width << " x " << c.height << (progressive ? ", progressive" : "");
      EXPECT_FALSE(corner.cutShort);
    }
  }
}

// The pictures held and the one being decoded share one budget: beyond it a
// picture is refused with a message, and one given up gives its part back.
TEST_F(PictureFiles, PicturesBeyondTheBudgetAreRefusedWithAMessage) {
  // One megabyte, 1,048,576 bytes. It is declared before the held pictures and so outlives them,
  // which matters because they give their parts back when destroyed.
  tk::PictureBudget budget(1 << 20);
  const auto large = write("large.JPG", Gradient(800, 600, true));  // a progressive picture is decoded whole first
  tk::InputFile first(large);
  try {
    tk::readJpeg(first, {90, 90, &budget, true});
    ADD_FAILURE() << "decoded within 1 MB";
  } catch (const tk::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Не удалось открыть \"" + large.generic_string() +
                  "\": картинкам персонажей отведено 1 МБ памяти, и этой картинке их не хватает.");
  }
  // A refusal halfway through must return whatever was already taken, or later pictures would be
  // refused for no reason.
  EXPECT_EQ(budget.left(), budget.total());
  const auto small = write("small.JPG", Gradient(400, 300));
  std::vector<tk::JpegPicture> held;
  // Twenty corners of 200 x 200 are 800,000 points, more than the budget holds at two or more
  // bytes a point. The fixed bound ends the loop even if no refusal comes.
  for (int i = 0; i < 20; ++i) {
    tk::InputFile in(small);
    try {
      held.push_back(tk::readJpeg(in, {200, 200, &budget, true}));
    } catch (const tk::Error&) {
      break;
    }
  }
  EXPECT_GT(held.size(), 1u);
  EXPECT_LT(held.size(), 20u) << "the held pictures never filled the budget";
  held.clear();
  EXPECT_EQ(budget.left(), budget.total());
  tk::InputFile again(small);
  EXPECT_NO_THROW(tk::readJpeg(again, {200, 200, &budget, true}));
}

}  // namespace
