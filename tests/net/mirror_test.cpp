// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/mirror.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "duel_fixture.h"
#include "support/jpeg.h"
#include "toolkit/image.h"

namespace velloran::testing {
namespace {

// The host's windows, the guest's, and the messages between them, taken
// through the wire as the session takes them.
class MirrorTest : public ::testing::Test {
 protected:
  // The callback stands in for drawing the gauge: it notes the gauge's name and the value the
  // guest's sheet holds at that moment. A test can then tell whether the value arrived before or
  // after the request to redraw.
  MirrorTest() {
    guestSink = std::make_unique<net::MirrorSink>(DuelPlan(guest.app), [this](tk::Control& c) {
      redrawn.push_back(c.name() + "=" + guest("Form4", "Health").text());
    });
  }
  // After this call the source keeps the lambda, so later changes on the host reach the guest, and
  // are added to sent, before the changing call returns.
  void stream() {
    source.stream([this](const net::Message& m) {
      net::FrameReader reader;
      const std::string frame = net::Encode(m);
      bytes += frame.size();
      reader.feed(frame);
      // The decoded message is what gets applied and kept, so a property lost in encoding would
      // show up as a difference between the windows.
      const net::Message got = net::Decode(*reader.next());
      sent.push_back(got);
      if (auto* c = std::get_if<net::Change>(&got)) guestSink->apply(*c);
      if (auto* p = std::get_if<net::Picture>(&got)) guestSink->apply(*p);
    });
  }
  // Every mirrored property of every control alike on both sides.
  void expectSame() {
    for (const char* form : {"Form1", "Form4"}) {
      for (const auto& h : host.app.form(form).controls()) {
        const tk::Control& g = guest(form, h->name().c_str());
        // The command line is outside the plan, and the two sides may hold different text in it.
        if (h->name() == "Edit1") continue;
        EXPECT_EQ(g.text(), h->text()) << h->qualifiedName();
        EXPECT_EQ(g.visible(), h->visible()) << h->qualifiedName();
        EXPECT_EQ(g.hint(), h->hint()) << h->qualifiedName();
        EXPECT_EQ(g.left(), h->left()) << h->qualifiedName();
      }
    }
  }

  Side host, guest;
  // Declared after the two sides, since its plan points at the host's windows.
  net::MirrorSource source{DuelPlan(host.app)};
  std::unique_ptr<net::MirrorSink> guestSink;
  std::vector<net::Message> sent;
  std::vector<std::string> redrawn;
  std::size_t bytes = 0;
};

TEST_F(MirrorTest, WhatChangedBeforeTheStartArrivesAsOneSnapshotOfTheDifferences) {
  host("Form1", "Label1").setText("Ян");
  host("Form1", "Label1").setText("Ян");
  host("Form1", "HeroAP").setText("7");
  // The snapshot compares with the designed windows, where HeroAP is "5", so going to "7" and back
  // leaves nothing to send. Label1, set twice, is likewise sent once.
  host("Form1", "HeroAP").setText("5");  // back as designed: nothing to send
  host("Form1", "Image4").show();
  // A lone CR ends a line on the way in and reads back as CR LF.
  host("Form1", "Memo1").append("первая\r");
  host("Form1", "Memo1").append("вторая\r");
  host("Form1", "Edit1").setText("runeofdawn");
  host("Form4", "Health").setText("40");
  // Only the fact that the gauge was drawn is sent, not the drawing.
  host("Form1", "Health").draw([](tk::Canvas& c) { c.rectangle(0, 0, 10, 10); });
  stream();
  expectSame();
  EXPECT_EQ(guest("Form1", "Memo1").text(), "первая\r\nвторая\r\n");
  EXPECT_EQ(guest("Form1", "Edit1").text(), "") << "the command line stays each side's own";
  EXPECT_EQ(sent.size(), 5u) << "Label1, Image4, Memo1, the sheet's Health, the gauge";
  // The gauge is drawn on the guest after the values it shows.
  EXPECT_EQ(redrawn, std::vector<std::string>{"Health=40"});
}

TEST_F(MirrorTest, DuringTheBattleEveryChangeFollowsInItsOrder) {
  // Nothing differs from the design yet, so this sends no message and the count at the end covers
  // only the changes below.
  stream();
  host("Form4", "Health").setText("30");
  // An empty drawing still counts as one. It sits between the values 30 and 20, so a redraw sent
  // too late would be noted as "Health=20".
  host("Form1", "Health").draw([](tk::Canvas&) {});
  host("Form4", "Health").setText("20");
  host("Form1", "Memo1").append("Ян ударил Волка = 10\r");
  host("Form1", "Hero").setLeft(245);
  host("Form1", "Image18").setHint("Атака!");
  host("Form1", "Image18").setEnabled(true);  // not mirrored: the guest's buttons are its own
  expectSame();
  EXPECT_EQ(redrawn, std::vector<std::string>{"Health=30"}) << "drawn with the value the host drew with";
  EXPECT_FALSE(guest("Form1", "Image18").enabled());
  EXPECT_EQ(guest("Form1", "Memo1").text(), "Ян ударил Волка = 10\r\n");
  // Two values, one redraw, one log line, one move and one hint; the change to enabled adds none.
  EXPECT_EQ(sent.size(), 6u);
}

TEST_F(MirrorTest, ALoadedPictureGoesOnceCutToWhatItsControlShows) {
  stream();
  // Larger than the 90 by 90 control in both directions, so it has to be cut before sending.
  auto portrait = std::make_shared<const tk::Image>(tk::decodeJpeg(TinyJpeg(200, 120), "big"));
  host("Form1", "Image1").setPicture(portrait);
  // The same image set again is no change and must not be sent a second time.
  host("Form1", "Image1").setPicture(portrait);
  ASSERT_EQ(sent.size(), 1u);
  const std::string& jpeg = std::get<net::Picture>(sent[0]).jpeg;
  // Measured on the JPEG in the message, which shows that the host did the cutting and the guest
  // did not.
  EXPECT_EQ(tk::jpegSize(jpeg), (std::pair{90, 90}));
  const auto& shown = guest("Form1", "Image1").picture();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 90);
  host("Form1", "Image1").setPicture(nullptr);
  EXPECT_FALSE(guest("Form1", "Image1").picture());
}

TEST_F(MirrorTest, ALongLogTravelsInPiecesOfWholeLines) {
  std::string log;
  while (log.size() < 3 * net::MaxChangeTextBytes) log += "Волк защищается\r\n";
  // A line here is 31 bytes: 14 Cyrillic letters of two bytes, a space, CR and LF. The log is at
  // least three full pieces long, and pieces that end on whole lines usually stay under the limit,
  // so a fourth is needed.
  host("Form1", "Memo1").setText(log);
  stream();
  EXPECT_GT(sent.size(), 3u);
  // std::get throws for any other kind of message, so this also checks that the log goes out only
  // as changes.
  for (const net::Message& m : sent) EXPECT_TRUE(std::get<net::Change>(m).text.ends_with("\r\n"));
  EXPECT_EQ(guest("Form1", "Memo1").text(), log);
  // One line longer than a piece is cut on a whole letter, never between CR and LF.
  sent.clear();
  // With MaxChangeTextBytes - 1 letters in front, a full piece would end between CR and LF. The
  // cut has to move back one byte, which leaves CR, LF and the two-byte letter for the second
  // piece.
  const std::string line = std::string(net::MaxChangeTextBytes - 1, 'a') + "\r\n" + "Ж";
  host("Form1", "Memo1").append(line);
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(guest("Form1", "Memo1").text(), log + line);
}

// One message the guest must turn down, with the exact reason it gives. This is a different type
// from net::Refusal.
struct Refusal {
  const char* label;
  net::Message message;
  const char* reason;
};
// GoogleTest finds this by its name and argument type and prints the label in place of the raw
// bytes of the parameter.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.label; }

// The text is set afterwards, so the other fields of the change keep their defaults.
net::Change Text(std::uint8_t form, const char* control, net::Property p, std::string text = "x") {
  net::Change c{form, control, p};
  c.text = std::move(text);
  return c;
}

class MirrorRefusalTest : public MirrorTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MirrorRefusalTest, TheGuestTakesNothingOutsideItsPlan) {
  const Refusal& r = GetParam();
  // A value that differs from the design and from every message below, so an overwritten label
  // would be noticed.
  guest("Form1", "Label1").setText("Ян");
  try {
    // Each parameter holds one of the two kinds, so exactly one of these calls is made and it has
    // to throw.
    if (auto* c = std::get_if<net::Change>(&r.message)) guestSink->apply(*c);
    if (auto* p = std::get_if<net::Picture>(&r.message)) guestSink->apply(*p);
    ADD_FAILURE() << "taken";
  } catch (const net::ProtocolError& e) {
    EXPECT_EQ(std::string(e.what()), r.reason);
  }
  EXPECT_EQ(guest("Form1", "Label1").text(), "Ян");
  EXPECT_FALSE(guest("Form1", "Image1").picture());
}

// The plan has windows 0 and 1, which makes 2 the first unknown number. The picture of 91 by 90 is
// one pixel wider than Image1. The gauge on the battle window is only redrawn, so it takes neither
// text nor a picture.
INSTANTIATE_TEST_SUITE_P(
    Mirror, MirrorRefusalTest,
    ::testing::Values(
        Refusal{"NoSuchWindow", Text(2, "Label1", net::Property::Text), "неизвестное окно"},
        Refusal{"NoSuchControl", Text(0, "Label77", net::Property::Text), "неизвестный элемент окна Label77"},
        Refusal{"TheCommandLine", Text(0, "Edit1", net::Property::Text, "runeofdawn"),
                "элемент окна Edit1 не повторяется"},
        Refusal{"TheGaugeAsText", Text(0, "Health", net::Property::Text), "элемент окна Health не повторяется"},
        Refusal{"ButtonsStayLive", net::Change{0, "Image18", net::Property::Enabled, {}, true},
                "элемент окна Image18 не повторяется"},
        Refusal{"APictureTooLargeForItsPlace", net::Picture{0, "Image1", TinyJpeg(91, 90)},
                "картинка для Image1 больше своего места"},
        Refusal{"APictureOnALabel", net::Picture{0, "Label1", TinyJpeg()}, "элемент окна Label1 не повторяется"},
        Refusal{"ABrokenPicture", net::Picture{0, "Image1", "\xFF\xD8garbage"}, "картинка для Image1 не читается"},
        Refusal{"TheGaugeAsAPicture", net::Picture{0, "Health", TinyJpeg()}, "элемент окна Health не повторяется"}));

TEST_F(MirrorTest, AnAppendBeyondTheTextBoundIsRefused) {
  // Leaves room for 10 bytes, and the append brings 20. The small message is fine by itself; the
  // bound is on the text that would result.
  guest("Form1", "Memo1").setText(std::string(net::MaxMirroredTextBytes - 10, 'a'));
  EXPECT_THROW(guestSink->apply(Text(0, "Memo1", net::Property::Append, std::string(20, 'b'))), net::ProtocolError);
}

TEST_F(MirrorTest, ThePlansOwnCheckRefusesATextItWouldNotKeep) {
  net::MirrorPlan plan = DuelPlan(guest.app);
  plan.checkText = [](const tk::Control& c, std::string_view text) -> std::optional<std::string> {
    if (c.name() == "Memo1" && text.find('!') != std::string_view::npos) return "не строка летописи";
    return std::nullopt;
  };
  // No redraw callback is needed, as no gauge message is sent here.
  net::MirrorSink strict(plan, nullptr);
  strict.apply(Text(0, "Memo1", net::Property::Append, "ладно"));
  EXPECT_THROW(strict.apply(Text(0, "Memo1", net::Property::Append, "нет!")), net::ProtocolError);
  // The refused text left no trace, so the check comes before the control is changed.
  EXPECT_EQ(guest("Form1", "Memo1").text(), "ладно");
}

}  // namespace
}  // namespace velloran::testing
