// SPDX-License-Identifier: GPL-3.0-or-later
// The real game's windows mirrored: a whole battle played on the host under
// manual control, every change going through the wire onto a second game, as
// a guest's would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "names/battle_window.h"
#include "names/start_dialog.h"
#include "net/battle_plan.h"
#include "net/messages.h"
#include "support/character_folder.h"
#include "support/game_fixture.h"
#include "toolkit/utf8.h"
#include "ui/gauge.h"

namespace velloran::testing {
namespace {

namespace B = BattleWindow;

// Plays a whole battle on a host game and checks that a second game, fed only with encoded
// messages, ends up showing the same. start() fills in the host's dialog and then joins source to
// sink, so that from there on a change to the host's mirrored controls runs through encoding,
// framing and decoding into the guest's windows. act() plays one action for whoever has the turn.
// Both ends take their plan from PlanOf, because a message names its window only by a number,
// which has to mean the same window on both sides.
net::MirrorPlan PlanOf(GameFixture& g) { return net::BattlePlan(g.battle(), g.heroWindow(), g.monsterWindow()); }

class BattleMirrorTest : public ::testing::Test {
 protected:
  // Both games already exist when the characters are copied in; the files are needed only once
  // start() clicks the button.
  BattleMirrorTest() { folder.addBundled(VELLORAN_SOURCE_DIR); }

  // The host starts "Воин" against "Орк" under manual control; the guest's
  // windows are still as designed.
  void start() {
    host.app.type(host.dialog()[StartDialog::Edit1], tk::codePoints("Воин"));
    host.app.type(host.dialog()[StartDialog::Edit2], tk::codePoints("Орк"));
    host.app.keyPress(host.dialog()[StartDialog::Edit1], U'#');
    host.app.toggle(host.dialog()[StartDialog::CheckBox1]);
    host.app.click(host.dialog()[StartDialog::Button1]);
    ASSERT_TRUE(host.battle().visible()) << (host.boxes.errors.empty() ? "" : host.boxes.errors[0]);
    // The stream is attached once the battle window is up, and the lambda then runs inside the
    // host's own calls, so the guest is up to date as soon as act() returns.
    source.stream([this](const net::Message& m) {
      net::FrameReader reader;
      const std::string frame = net::Encode(m);
      bytes += frame.size();
      reader.feed(frame);
      // Exactly one whole frame was fed to a fresh reader, so next() has a frame to give and can
      // be dereferenced.
      const net::Message got = net::Decode(*reader.next());
      if (auto* c = std::get_if<net::Change>(&got)) sink.apply(*c);
      if (auto* p = std::get_if<net::Picture>(&got)) sink.apply(*p);
    });
  }
  // Whoever has the turn steps closer, strikes, or defends.
  void act() {
    // Read once before any click, since an action may pass the turn and the later clicks must
    // still go to the same side's buttons.
    const bool hero = host.world->battle.HeroTurn != 0;
    // The log shows whether a click did anything: while Memo1 is unchanged, the next kind of
    // action is tried.
    const std::string before = host.text("Memo1");
    if (host.world->battle.Distance > 1) host.click(hero ? B::Image6 : B::Image19);
    if (host.text("Memo1") == before && host.battle()[hero ? B::Image4 : B::Image18].showing())
      host.click(hero ? B::Image4 : B::Image18);
    if (host.text("Memo1") == before) host.click(hero ? B::Image7 : B::Image21);
    host.app.mouseMove(host.battle());
  }

  CharacterFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  // Declared after folder, whose root they need, and before source and sink, which hold plans of
  // their windows.
  GameFixture host{folder.root()}, guest{folder.root()};
  net::MirrorSource source{PlanOf(host)};
  net::MirrorSink sink{PlanOf(guest), [this](tk::Control& gauge) {
                         DrawGauge(gauge, B::Health == gauge.name() ? guest.hero() : guest.monster());
                       }};
  std::size_t bytes = 0;
};

TEST_F(BattleMirrorTest, AWholeBattleLooksTheSameOnTheGuestsWindows) {
  start();
  // Bounds a battle that never ends: the counter rises before the test, so act() runs at most 1999
  // times and the assertion below then fails.
  int actions = 0;
  while (host.battle()[B::Image7].visible() && ++actions < 2000) act();
  ASSERT_FALSE(host.battle()[B::Image7].visible()) << "the battle was decided";

  EXPECT_EQ(guest.text("Memo1"), host.text("Memo1")) << "the logs, line for line";
  EXPECT_EQ(guest.text("Memo2"), host.text("Memo2")) << "the chronicle the guest keeps";
  const net::MirrorPlan plan = PlanOf(host);
  for (tk::Form* form : plan.forms) {
    for (const auto& h : form->controls()) {
      // A mask of 0 means that the control is not mirrored, and the two sides may differ in it.
      if (!plan.mirrored(*h)) continue;
      const tk::Control& g = *guest.app.form(form->name()).find(h->name());
      EXPECT_EQ(g.text(), h->text()) << h->qualifiedName();
      EXPECT_EQ(g.visible(), h->visible()) << h->qualifiedName();
      EXPECT_EQ(g.hint(), h->hint()) << h->qualifiedName();
      EXPECT_EQ(g.left(), h->left()) << h->qualifiedName();
      // Only the presence of a picture is compared, as it travels as a JPEG cut to its control and
      // need not match pixel for pixel.
      EXPECT_EQ(static_cast<bool>(g.picture()), static_cast<bool>(h->picture())) << h->qualifiedName();
    }
  }
  // The gauges are drawn on each side, so their pixels are compared: every third one, 30 columns
  // by 14 rows.
  for (tk::Name gauge : {B::Health, B::HealthM})
    for (int y = 0; y < 40; y += 3)
      for (int x = 0; x < 90; x += 3)
        ASSERT_EQ(guest.battle()[gauge].pixel(x, y), host.battle()[gauge].pixel(x, y)) << x << "," << y;
  // The guest's buttons take clicks as its own game decides, not as the host's do.
  EXPECT_FALSE(guest.battle()[B::Image18].enabled());
  // The limit is 102,400 bytes for all frames, the first snapshot included.
  EXPECT_LT(bytes, 100u << 10);
}

TEST_F(BattleMirrorTest, WhatStaysEachPlayersOwnIsNeitherSentNorTaken) {
  start();
  host.battle()[B::Edit1].show();
  host.battle()[B::Edit1].setText("runeofdawn");
  host.app.mouseDown(host.battle()[B::Image7], tk::MouseButton::Left);
  EXPECT_FALSE(guest.battle()[B::Edit1].visible());
  EXPECT_FALSE(guest.battle()[B::Press].visible());
  // Messages made by hand go straight to the sink, past the source that would not send them, so
  // this tests the guest's own check.
  net::Change cheat{0, "Edit1", net::Property::Text};
  cheat.text = "runeofdawn";
  EXPECT_THROW(sink.apply(cheat), net::ProtocolError);
  // Memo2 does reach the guest in the battle above, so naming a mirrored control is not enough to
  // have this text taken.
  net::Change forged{0, "Memo2", net::Property::Append};
  forged.text = "не строка летописи\r\n";
  EXPECT_THROW(sink.apply(forged), net::ProtocolError);
}

}  // namespace
}  // namespace velloran::testing
