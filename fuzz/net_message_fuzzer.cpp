// SPDX-License-Identifier: GPL-3.0-or-later
// The duel's message reader and both sessions: bytes a peer sends, cut into
// pieces, read as frames and taken by the host (after the guest's Hello) or by
// the guest (after the host's Welcome). Whatever comes, each side either goes
// on or ends the duel with a message; nothing else.
//
// Input: byte 0 picks the reader (frames alone, the host, the guest), byte 1
// the size of the pieces, the rest is the stream.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "memory_file.h"
#include "net/guest_session.h"
#include "net/host_session.h"
#include "net/memory_network.h"
#include "net_duel.h"

using namespace velloran;

namespace {

// A peer made of bytes.
struct Raw : tk::NetworkListener {
  explicit Raw(tk::Network& n) : network(n) { network.setListener(this); }
  tk::Network& network;
  tk::PeerId peer = 0;
  void accepted(tk::PeerId p) override { peer = p; }
  void connected(tk::PeerId p) override { peer = p; }
  void received(tk::PeerId, std::string_view) override {}
  void closed(tk::PeerId, tk::CloseCause, const std::string&) override {}
  void woke() override {}
};

// The host plays its part: it takes the character, sends its hero, starts on
// the guest's yes and runs its clicks, each with its digest.
struct Host : net::HostEvents {
  net::HostSession* session = nullptr;
  fuzz::Clicks battle;
  bool ended = false;
  void guestJoined() override {}
  void characterArrived(const std::string&, const DataFolder&) override {
    session->acceptCharacter();
    session->sendHero(fuzz::Hero());
  }
  void heroRefused(const std::string&) override {}
  void guestAccepted() override { session->startBattle(battle.digest()); }
  void guestClicked(const std::string& button) override {
    if (button != "Image18" && button != "Image20") std::abort();
    battle.clicks.push_back(button);
    session->played(button, battle.digest(), false);
  }
  void duelEnded(const net::DuelEnd& end) override {
    if (end.message.empty() || ended) std::abort();
    ended = true;
  }
};

struct Guest : net::GuestEvents {
  net::GuestSession* session = nullptr;
  fuzz::Clicks battle;
  bool ended = false;
  void joined() override { session->sendCharacter(fuzz::Character()); }
  void heroNamed(const std::string& name) override {
    if (name.empty()) std::abort();
  }
  void characterAccepted() override {}
  void characterRefused(const std::string&) override {}
  void heroArrived(const std::string&, const DataFolder&) override { session->acceptDuel(); }
  net::BattleDigest battleStarted(const net::Seed&) override { return battle.digest(); }
  Outcome actionArrived(const std::string& button) override {
    if (button != "Image4" && button != "Image7" && button != "Image18" && button != "Image20") std::abort();
    battle.clicks.push_back(button);
    return {battle.digest(), false};
  }
  void battleSettled() override {}
  void duelEnded(const net::DuelEnd& end) override {
    if (end.message.empty() || ended) std::abort();
    ended = true;
  }
};

void Feed(net::MemoryHub& hub, tk::Network& network, tk::PeerId peer, std::string_view stream, std::size_t piece) {
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    network.send(peer, stream.substr(at, piece));
    hub.deliver();
  }
  hub.advance(net::SilenceMs);
}

void Frames(std::string_view stream, std::size_t piece) {
  net::FrameReader reader;
  try {
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.feed(stream.substr(at, piece));
      while (auto frame = reader.next()) {
        const net::Message m = net::Decode(*frame);
        // What was taken encodes to the very frame it came in.
        if (net::Encode(m) != net::EncodeFrame(frame->type, frame->payload)) std::abort();
      }
    }
  } catch (const net::ProtocolError&) {
  }
}

void ToHost(std::string_view stream, std::size_t piece) {
  net::MemoryHub hub;
  net::MemoryNetwork hostNet(hub, "host"), guestNet(hub, "guest");
  Host events;
  net::HostSession session(hostNet, events, net::HostSession::Settings{47470, fuzz::kGuestButtons, fuzz::kCode});
  events.session = &session;
  Raw guest(guestNet);
  guestNet.connect("host", 47470);
  hub.deliver();
  guestNet.send(guest.peer, net::Encode(net::Hello{net::ProtocolVersion, net::ShownCode(fuzz::kCode)}));
  hub.deliver();
  Feed(hub, guestNet, guest.peer, stream, piece);
}

void ToGuest(std::string_view stream, std::size_t piece) {
  net::MemoryHub hub;
  net::MemoryNetwork hostNet(hub, "host"), guestNet(hub, "guest");
  Raw host(hostNet);
  hostNet.listen(47470);
  Guest events;
  net::GuestSession session(guestNet, events, net::DuelAddress{"host", 47470}, net::ShownCode(fuzz::kCode),
                            net::GuestSession::Buttons{fuzz::kHeroButtons, fuzz::kGuestButtons});
  events.session = &session;
  hub.deliver();
  hostNet.send(host.peer, net::Encode(net::Welcome{}));
  hub.deliver();
  Feed(hub, hostNet, host.peer, stream, piece);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t piece = 1 + std::size_t{data[1] % 64u} * (data[1] >= 128 ? 1024u : 1u);
  switch (data[0] % 3) {
    case 0:
      Frames(stream, piece);
      break;
    case 1:
      ToHost(stream, piece);
      break;
    case 2:
      ToGuest(stream, piece);
      break;
  }
  return 0;
}
