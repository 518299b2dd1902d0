#include "toolkit/image.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/jpeg.h"
#include "toolkit/error.h"

namespace {

TEST(Canvas, RectangleIsFramedFilledAndCutByTheEdge) {
  tk::Image img(90, 40);
  tk::Canvas c(img);
  c.setBrush({255, 0, 0});
  c.rectangle(0, 0, 117, 20);
  EXPECT_EQ(img.rgb(0, 5), (tk::Rgb{0, 0, 0}));     // left border
  EXPECT_EQ(img.rgb(45, 0), (tk::Rgb{0, 0, 0}));    // top border
  EXPECT_EQ(img.rgb(89, 5), (tk::Rgb{255, 0, 0}));  // no right border: it lies beyond the edge
  EXPECT_EQ(img.rgb(10, 19), (tk::Rgb{0, 0, 0}));   // bottom border
  EXPECT_EQ(img.rgb(10, 20), (tk::Rgb{255, 255, 255}));
  c.rectangle(0, 20, 0, 40);  // empty: nothing
  c.rectangle(0, 20, -5, 40);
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
  EXPECT_THROW(tk::decodeJpeg(std::string("\xFF\xD8\xFF\xE0", 4), "cut.jpg"), tk::Error);
}

// A small grey JPEG; its header can then be made to claim another size.
using velloran::testing::TinyJpeg;

std::string Claiming(std::string jpeg, unsigned width, unsigned height) {
  const std::size_t sof = jpeg.find("\xFF\xC0");
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height & 0xFF);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width & 0xFF);
  return jpeg;
}

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::path("image_test_files") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  std::filesystem::path write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  std::filesystem::path dir;
};

TEST_F(PictureFiles, AHeaderClaimingAHugePictureIsRefusedWithItsSize) {
  const std::string small = TinyJpeg(16, 16);
  const struct { unsigned width, height; } huge[] = {{20000, 20000}, {60000, 60000}, {5001, 5000}, {16385, 100}};
  for (const auto& h : huge) {
    const auto file = write("huge.JPG", Claiming(small, h.width, h.height));
    const std::string size = std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels";
    try {
      tk::loadJpegFile(file);
      ADD_FAILURE() << size;
    } catch (const tk::Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + file.generic_string() + "\". The picture is " + size +
                                           ", more than the 25 million pixels (16384 on a side) a picture may have");
    }
    EXPECT_THROW(tk::decodeJpeg(Claiming(small, h.width, h.height), "x.jpg"), tk::Error);
  }
}

TEST_F(PictureFiles, APhonePhotoIsStillAPortrait) {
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
  ASSERT_EQ(::mkfifo((dir / "fifo.JPG").c_str(), 0644), 0);
  std::filesystem::create_directories(dir / "folder.jpg");
  EXPECT_THROW(
      {
        try {
          tk::loadJpegFile(dir / "fifo.JPG");
        } catch (const tk::Error& e) {
          EXPECT_EQ(std::string(e.what()),
                    "Cannot open file \"" + (dir / "fifo.JPG").generic_string() + "\". Not a regular file");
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

}  // namespace
