// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two sides of a duel in one process: small windows built from one table on
// each side, the sessions' events written down, and the messages a peer sent
// as the sessions decode them.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "net/duel_character.h"
#include "net/guest_session.h"
#include "net/host_session.h"
#include "net/messages.h"
#include "net/mirror.h"
#include "support/jpeg.h"
#include "toolkit/application.h"
#include "toolkit/network.h"

namespace velloran::testing {

// A small character as the guest sends one.
inline net::DuelCharacter Rat() {
  return net::DuelCharacter{
      "Крыса", {"ab", "Крыса", "c", "d"}, TinyJpeg(), {net::CharacterItem{"Head", "Шлем", {"l1", "l2"}, TinyJpeg()}}};
}

// A battle window and a sheet, small, as both sides build them.
inline void BuildDuelWindows(tk::Application& app) {
  tk::Form& battle = app.createForm("Form1");
  battle.build({
      {"Label1", tk::Kind::Label, 0, 0, 91, 13, "Имя"},
      {"Image1", tk::Kind::Picture, 0, 15, 90, 90},
      {"Health", tk::Kind::Picture, 0, 105, 90, 40},
      {"Hero", tk::Kind::Picture, 165, 40, 15, 15},
      {"HeroAP", tk::Kind::Label, 5, 10, 21, 13, "5"},
      {"Memo1", tk::Kind::Memo, 100, 165, 396, 131},
      {"Image4", tk::Kind::Picture, 0, 170, 25, 25, "", "Атака", false},
      {"Image18", tk::Kind::Picture, 570, 170, 25, 25, "", "Атака", false, false},
      {"Edit1", tk::Kind::Edit, 0, 0, 596, 21, "", "", false},
  });
  tk::Form& sheet = app.createForm("Form4");
  sheet.build({{"Health", tk::Kind::Label, 10, 10, 30, 13, "0"}, {"MaxHealth", tk::Kind::Label, 50, 10, 30, 13, "0"}});
}

// What both sides mirror of those windows: everything but the command line,
// the gauge only as a drawing.
inline net::MirrorPlan DuelPlan(tk::Application& app) {
  net::MirrorPlan plan;
  plan.forms = {&app.form("Form1"), &app.form("Form4")};
  plan.mirrored = [](const tk::Control& c) -> unsigned {
    if (c.name() == "Edit1") return 0;
    if (c.name() == "Health" && c.form().name() == "Form1") return net::MirrorRedrawn;
    return net::MirrorText | net::MirrorVisible | net::MirrorBounds | net::MirrorHint |
           (c.kind() == tk::Kind::Picture ? net::MirrorPicture : 0u);
  };
  return plan;
}

struct Side {
  tk::SilentMessages boxes;
  tk::FixedClock clock;
  tk::LinearRandom random;
  tk::Application app{boxes, clock, random};
  Side() { BuildDuelWindows(app); }
  tk::Control& operator()(const char* form, const char* control) { return app.form(form)[tk::Name(control)]; }
};

struct HostLog : net::HostEvents {
  int joined = 0;
  std::vector<net::Refusal> refused;
  std::vector<std::string> arrived;
  std::filesystem::path dataFolder;
  std::vector<std::string> clicks;
  std::vector<net::DuelEnd> ended;
  void guestJoined() override { ++joined; }
  void guestRefused(net::Refusal r) override { refused.push_back(r); }
  void characterArrived(const std::string& name, const DataFolder& folder) override {
    arrived.push_back(name);
    dataFolder = folder.root();
  }
  void guestClicked(const std::string& button) override { clicks.push_back(button); }
  void duelEnded(const net::DuelEnd& end) override { ended.push_back(end); }
};

struct GuestLog : net::GuestEvents {
  int joins = 0;
  std::vector<std::string> heroes;
  int accepted = 0;
  std::vector<std::string> refused;
  std::vector<net::BonusTotals> started;
  std::vector<net::DuelEnd> ended;
  void joined() override { ++joins; }
  void heroNamed(const std::string& name) override { heroes.push_back(name); }
  void characterAccepted() override { ++accepted; }
  void characterRefused(const std::string& reason) override { refused.push_back(reason); }
  void battleStarted(const net::BonusTotals& bonus) override { started.push_back(bonus); }
  void duelEnded(const net::DuelEnd& end) override { ended.push_back(end); }
};

// A peer that speaks raw bytes: what it receives is kept, decoded where it can be.
struct RawPeer : tk::NetworkListener {
  explicit RawPeer(tk::Network& n) : network(n) { network.setListener(this); }
  ~RawPeer() override { network.setListener(nullptr); }
  tk::Network& network;
  tk::PeerId peer = 0;
  bool isConnected = false, isClosed = false;
  std::string bytes;
  void accepted(tk::PeerId p) override { peer = p; }
  void connected(tk::PeerId p) override {
    peer = p;
    isConnected = true;
  }
  void received(tk::PeerId, std::string_view b) override { bytes.append(b); }
  void closed(tk::PeerId, tk::CloseCause, const std::string&) override { isClosed = true; }
  void woke() override {}
  void send(const net::Message& m) { network.send(peer, net::Encode(m)); }
  void sendRaw(std::string_view b) { network.send(peer, b); }
  std::vector<net::Message> messages() const {
    net::FrameReader reader;
    reader.feed(bytes);
    std::vector<net::Message> out;
    while (auto f = reader.next()) out.push_back(net::Decode(*f));
    return out;
  }
};

}  // namespace velloran::testing
