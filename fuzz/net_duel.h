// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two sides of a duel as the net_message harness plays them, and the
// streams each side's peer sends in a duel that goes well: the seeds.
#include <string>
#include <vector>

#include "net/duel_character.h"
#include "net/invitation.h"
#include "net/messages.h"
#include "net/mirror.h"
#include "toolkit/application.h"
#include "toolkit/image.h"

namespace velloran::fuzz {

inline const net::InvitationCode kCode{{1, 2, 3, 4}};
inline const char* const kGuestButtons[] = {"Image18", "Image20"};

// A battle window and a sheet, as both sides build them.
inline void BuildWindows(tk::Application& app) {
  app.createForm("Form1").build({
      {"Label1", tk::Kind::Label, 0, 0, 91, 13, "Имя"},
      {"Image1", tk::Kind::Picture, 0, 15, 90, 90},
      {"Health", tk::Kind::Picture, 0, 105, 90, 40},
      {"Memo1", tk::Kind::Memo, 100, 165, 396, 131},
      {"Image18", tk::Kind::Picture, 570, 170, 25, 25, "", "Атака", false, false},
  });
  app.createForm("Form4").build({{"Health", tk::Kind::Label, 10, 10, 30, 13, "0"}});
}

inline net::MirrorPlan Plan(tk::Application& app) {
  net::MirrorPlan plan;
  plan.forms = {&app.form("Form1"), &app.form("Form4")};
  plan.mirrored = [](const tk::Control& c) -> unsigned {
    if (c.name() == "Health" && c.form().name() == "Form1") return net::MirrorRedrawn;
    return net::MirrorText | net::MirrorVisible | net::MirrorBounds | net::MirrorHint |
           (c.kind() == tk::Kind::Picture ? net::MirrorPicture : 0u);
  };
  return plan;
}

inline std::string SmallJpeg(int side) { return tk::encodeJpeg(tk::Image(side, side, 0xFF808080u), side, side); }

// Made once: the harness sends it for every input.
inline const net::DuelCharacter& Character() {
  static const net::DuelCharacter character{"Крыса",
                                            {"ab", "Крыса", "qq", "ww"},
                                            SmallJpeg(4),
                                            {net::CharacterItem{"Head", "Шлем", {"h", "pfobm"}, SmallJpeg(4)}}};
  return character;
}

inline std::string Stream(const std::vector<net::Message>& messages) {
  std::string out;
  for (const net::Message& m : messages) out += net::Encode(m);
  return out;
}

// What a guest sends after its Hello, to the battle and out of it.
inline std::string GuestStream() {
  std::vector<net::Message> m = net::CharacterMessages(Character());
  m.push_back(net::Ping{});
  m.push_back(net::Click{"Image18"});
  m.push_back(net::Click{"Image20"});
  m.push_back(net::End{net::EndReason::Closed});
  return Stream(m);
}

// What a host sends after its Welcome.
inline std::string HostStream() {
  net::Change log{0, "Memo1", net::Property::Append};
  log.text = "Ян ударил Крысу = 8\r\n";
  net::Change health{1, "Health", net::Property::Text};
  health.text = "12";
  net::Change shown{0, "Image18", net::Property::Visible};
  shown.flag = true;
  net::Change moved{0, "Label1", net::Property::Bounds};
  moved.bounds = {0, 0, 91, 13};
  return Stream({net::HeroName{"Ян"}, net::CharacterAccepted{}, net::BattleStart{{1, 2, 3, 4, 5, 6, 7, 8, 9}}, log,
                 health, shown, moved, net::Change{0, "Health", net::Property::Redrawn},
                 net::Picture{0, "Image1", SmallJpeg(90)}, net::Ping{}, net::End{net::EndReason::BattleOver}});
}

}  // namespace velloran::fuzz
