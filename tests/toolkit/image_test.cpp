#include "toolkit/image.h"

#include <gtest/gtest.h>

#include "toolkit/error.h"

namespace {

TEST(Canvas, RectangleIsFramedFilledAndCutByTheEdge) {
  tk::Image img(90, 40);
  tk::Canvas c(img);
  c.setBrush({255, 0, 0});
  c.rectangle(0, 0, 117, 20);
  EXPECT_EQ(img.rgb(0, 5), (tk::Rgb{0, 0, 0}));    // left border
  EXPECT_EQ(img.rgb(45, 0), (tk::Rgb{0, 0, 0}));   // top border
  EXPECT_EQ(img.rgb(89, 5), (tk::Rgb{255, 0, 0}));  // no right border: it lies beyond the edge
  EXPECT_EQ(img.rgb(10, 19), (tk::Rgb{0, 0, 0}));  // bottom border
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

}  // namespace
