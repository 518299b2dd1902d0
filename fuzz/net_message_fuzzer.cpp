// SPDX-License-Identifier: GPL-3.0-or-later
// The duel's message reader and both sessions: bytes a peer sends, cut into
// pieces, read as frames and taken by the host or the guest, through the
// channel once the peer has made the key exchange with the right code, or in
// the clear from the connection's first byte (the exchange's own frames).
// Whatever comes, each side either goes on or ends the duel with a message;
// nothing else.
//
// Input: byte 0 picks the reader (frames alone, the host and the guest through
// the channel, the host and the guest from the first byte), byte 1 the size
// of the pieces, the rest is the stream.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "memory_file.h"
#include "net/guest_session.h"
#include "net/hand_end.h"
#include "net/host_session.h"
#include "net/memory_network.h"
#include "net_duel.h"

using namespace velloran;

namespace {

// A peer made of bytes, which makes the key exchange first when given a role.
struct Raw : tk::NetworkListener {
  explicit Raw(tk::Network& n) : network(n) { network.setListener(this); }
  tk::Network& network;
  tk::PeerId peer = 0;
  std::optional<testing::HandEnd> end;
  void accepted(tk::PeerId p) override { peer = p; }
  void connected(tk::PeerId p) override { peer = p; }
  void received(tk::PeerId, std::string_view bytes) override {
    if (!end) return;
    const std::string answer = end->take(bytes);
    if (!answer.empty()) network.send(peer, answer);
  }
  void closed(tk::PeerId, tk::CloseCause, const std::string&) override {}
  void woke() override {}
  void send(std::string_view bytes) { network.send(peer, end ? end->seal(bytes) : std::string(bytes)); }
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

void Feed(net::MemoryHub& hub, Raw& raw, std::string_view stream, std::size_t piece) {
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    raw.send(stream.substr(at, piece));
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

// The stream from a guest: after an exchange with the right code, or from the first byte.
void ToHost(std::string_view stream, std::size_t piece, bool exchange) {
  net::MemoryHub hub;
  net::MemoryNetwork hostNet(hub, "host"), guestNet(hub, "guest");
  Host events;
  net::HostSession session(hostNet, events, net::HostSession::Settings{47470, fuzz::kGuestButtons, fuzz::kCode});
  events.session = &session;
  Raw guest(guestNet);
  guestNet.connect("host", 47470);
  hub.deliver();
  if (exchange) {
    guest.end.emplace(testing::HandEnd::Role::Guest, fuzz::kCode);
    guestNet.send(guest.peer, testing::HandEnd::Hello());
    hub.deliver();
    if (!guest.end->open()) std::abort();
  }
  Feed(hub, guest, stream, piece);
}

// The stream from a host: after an exchange with the right code, or from the first byte.
void ToGuest(std::string_view stream, std::size_t piece, bool exchange) {
  net::MemoryHub hub;
  net::MemoryNetwork hostNet(hub, "host"), guestNet(hub, "guest");
  Raw host(hostNet);
  if (exchange) host.end.emplace(testing::HandEnd::Role::Host, fuzz::kCode);
  hostNet.listen(47470);
  Guest events;
  net::GuestSession session(guestNet, events, net::DuelAddress{"host", 47470}, net::ShownCode(fuzz::kCode),
                            net::GuestSession::Buttons{fuzz::kHeroButtons, fuzz::kGuestButtons});
  events.session = &session;
  hub.deliver();
  if (exchange && !host.end->open()) std::abort();
  Feed(hub, host, stream, piece);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t piece = 1 + std::size_t{data[1] % 64u} * (data[1] >= 128 ? 1024u : 1u);
  switch (data[0] % 5) {
    case 0:
      Frames(stream, piece);
      break;
    case 1:
      ToHost(stream, piece, true);
      break;
    case 2:
      ToGuest(stream, piece, true);
      break;
    case 3:
      ToHost(stream, piece, false);
      break;
    case 4:
      ToGuest(stream, piece, false);
      break;
  }
  return 0;
}
