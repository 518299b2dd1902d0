// SPDX-License-Identifier: GPL-3.0-or-later
// A window's design pictures are made when first asked for, once, and a
// picture set before then wins without the design one being made.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "support/control_names.h"
#include "toolkit/application.h"

namespace {

// Every picture request in these tests runs through one counting callback, installed on the
// application by the constructor. built() makes a window whose controls name their pictures, the
// tests ask controls for a picture or a pixel, and `made` then shows which names were requested
// and how often. The toolkit services are declared before `app` because it is constructed from
// them.
struct DesignPictures : ::testing::Test {
  tk::SilentMessages boxes;
  tk::FixedClock clock;
  tk::LinearRandom random;
  tk::Application app{boxes, clock, random};
  std::map<std::string, int> made;

  DesignPictures() {
    app.pictures = [this](const std::string& name) -> std::shared_ptr<const tk::Image> {
      // Counted before the null return, so a request for "missing" shows in `made` although it
      // yields no picture.
      ++made[name];
      if (name == "missing") return nullptr;
      // Colours are alpha, red, green, blue: 0xFFFF0000 is opaque red and reads back as Rgb{255,
      // 0, 0}.
      return std::make_shared<const tk::Image>(2, 2, name == "red" ? 0xFFFF0000u : 0xFF0000FFu);
    };
  }
  tk::Form& built() {
    tk::Form& form = app.createForm("Main");
    form.build({{"Red", tk::Kind::Picture, 0, 0, 2, 2, "", "", true, true, {}, "red"},
                {"Blue", tk::Kind::Picture, 0, 0, 2, 2, "", "", true, true, {}, "blue"},
                {"Missing", tk::Kind::Picture, 0, 0, 2, 2, "", "", true, true, {}, "missing"},
                {"Plain", tk::Kind::Picture, 0, 0, 2, 2}});
    return form;
  }
};

TEST_F(DesignPictures, NoneIsMadeByBuildingAndEachOnceWhenAsked) {
  tk::Form& form = built();
  EXPECT_TRUE(made.empty());
  ASSERT_TRUE(form["Red"_control].picture());
  EXPECT_EQ(form["Red"_control].pixel(1, 1), (tk::Rgb{255, 0, 0}));
  form["Red"_control].picture();
  EXPECT_EQ(made, (std::map<std::string, int>{{"red", 1}}));
  EXPECT_EQ(form["Blue"_control].pixel(0, 0), (tk::Rgb{0, 0, 255}));  // the pixel a player sees asks too
  EXPECT_FALSE(form["Missing"_control].picture());
  EXPECT_FALSE(form["Plain"_control].picture());
  EXPECT_EQ(made, (std::map<std::string, int>{{"red", 1}, {"blue", 1}, {"missing", 1}}));
}

TEST_F(DesignPictures, APictureSetFirstWinsAndTheDesignOneIsNeverMade) {
  tk::Form& form = built();
  // Asking Blue for its picture makes "blue"; Red now holds one, so reading its pixel never
  // requests "red".
  form["Red"_control].setPicture(form["Blue"_control].picture());
  EXPECT_EQ(form["Red"_control].pixel(0, 0), (tk::Rgb{0, 0, 255}));
  form["Blue"_control].draw([](tk::Canvas&) {});
  EXPECT_EQ(form["Blue"_control].pixel(0, 0), (tk::Rgb{255, 255, 255}));  // the white surface covers it
  EXPECT_EQ(made, (std::map<std::string, int>{{"blue", 1}}));
}

}  // namespace
