// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two sides of a duel in one process: the sessions' events written down, each
// side's battle a list of clicks with its digest, and the messages a peer sent
// as the sessions decode them. Either side may play its part by itself: the
// host takes the guest's character, sends its hero, starts on the guest's yes
// and runs the guest's clicks; the guest sends its character once joined and
// takes the host's hero.
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/duel_character.h"
#include "net/duel_seed.h"
#include "net/guest_session.h"
#include "net/hand_end.h"
#include "net/host_session.h"
#include "net/messages.h"
#include "support/jpeg.h"
#include "toolkit/network.h"

namespace velloran::testing {

// Small characters as the sides send them: the guest's, and the host's hero.
inline net::DuelCharacter Rat() {
  return net::DuelCharacter{
      "Крыса", {"ab", "Крыса", "c", "d"}, TinyJpeg(), {net::CharacterItem{"Head", "Шлем", {"l1", "l2"}, TinyJpeg()}}};
}
inline net::DuelCharacter Yan() { return net::DuelCharacter{"Ян", {"ab", "Ян", "c", "d"}, TinyJpeg(), {}}; }

// The buttons of the duels here: the host's player's and the guest's.
inline const std::vector<std::string> kHeroButtons{"Image4", "Image7"};
inline const std::vector<std::string> kGuestButtons{"Image18", "Image20"};

// A battle as these tests play it: the clicks so far, and its digest of them.
struct FakeBattle {
  std::vector<std::string> clicks;
  std::size_t decidedAfter = 1000;  // clicks
  net::BattleDigest digest() const {
    net::StateHasher h;
    for (const std::string& c : clicks) h.add(c);
    return h.finish();
  }
  net::BattleDigest click(const std::string& button) {
    clicks.push_back(button);
    return digest();
  }
  bool decided() const { return clicks.size() >= decidedAfter; }
};

struct HostLog : net::HostEvents {
  net::HostSession* session = nullptr;
  bool plays = false;  // plays its part by itself
  FakeBattle battle;
  int joined = 0, accepted = 0, settled = 0;
  std::vector<net::Refusal> refused;
  std::vector<std::string> arrived, heroRefusals, clicks;
  std::filesystem::path dataFolder;
  std::vector<net::DuelEnd> ended;
  void guestJoined() override { ++joined; }
  void guestRefused(net::Refusal r) override { refused.push_back(r); }
  void characterArrived(const std::string& name, const DataFolder& folder) override {
    arrived.push_back(name);
    dataFolder = folder.root();
    if (!plays) return;
    session->acceptCharacter();
    session->sendHero(Yan());
  }
  void heroRefused(const std::string& reason) override { heroRefusals.push_back(reason); }
  void guestAccepted() override {
    ++accepted;
    if (plays) session->startBattle(battle.digest());
  }
  void guestClicked(const std::string& button) override {
    clicks.push_back(button);
    if (plays) session->played(button, battle.click(button), battle.decided());
  }
  void battleSettled() override { ++settled; }
  void duelEnded(const net::DuelEnd& end) override { ended.push_back(end); }
};

struct GuestLog : net::GuestEvents {
  net::GuestSession* session = nullptr;
  bool plays = false;
  FakeBattle battle;
  int joins = 0, accepted = 0, settled = 0;
  std::vector<std::string> heroes, refused, heroArrivals, actions;
  std::filesystem::path heroFolder;
  std::vector<net::Seed> seeds;
  std::vector<net::DuelEnd> ended;
  void joined() override {
    ++joins;
    if (plays) session->sendCharacter(Rat());
  }
  void heroNamed(const std::string& name) override { heroes.push_back(name); }
  void characterAccepted() override { ++accepted; }
  void characterRefused(const std::string& reason) override { refused.push_back(reason); }
  void heroArrived(const std::string& name, const DataFolder& folder) override {
    heroArrivals.push_back(name);
    heroFolder = folder.root();
    if (plays) session->acceptDuel();
  }
  net::BattleDigest battleStarted(const net::Seed& seed) override {
    seeds.push_back(seed);
    return battle.digest();
  }
  Outcome actionArrived(const std::string& button) override {
    actions.push_back(button);
    return {battle.click(button), battle.decided()};
  }
  void battleSettled() override { ++settled; }
  void duelEnded(const net::DuelEnd& end) override { ended.push_back(end); }
};

inline net::GuestSession::Buttons DuelButtons() { return {kHeroButtons, kGuestButtons}; }

// A peer that speaks raw bytes: what it receives is kept, decoded where it can
// be. Given the code, it makes the key exchange first, as a guest or a host,
// and then speaks through the channel it opens.
struct RawPeer : tk::NetworkListener {
  explicit RawPeer(tk::Network& n) : network(n) { network.setListener(this); }
  ~RawPeer() override { network.setListener(nullptr); }
  tk::Network& network;
  tk::PeerId peer = 0;
  bool isConnected = false, isClosed = false;
  std::string bytes;  // everything that came, as it came
  std::optional<HandEnd> end;
  // As a guest: the Hello goes now, the rest of the exchange as the host answers.
  void joinWith(const net::InvitationCode& code) {
    end.emplace(HandEnd::Role::Guest, code);
    network.send(peer, HandEnd::Hello());
  }
  // As a host: the exchange as the guest speaks.
  void hostWith(const net::InvitationCode& code) { end.emplace(HandEnd::Role::Host, code); }
  bool secure() const { return end && end->open(); }

  void accepted(tk::PeerId p) override { peer = p; }
  void connected(tk::PeerId p) override {
    peer = p;
    isConnected = true;
  }
  void received(tk::PeerId, std::string_view b) override {
    bytes.append(b);
    if (!end) return;
    const std::string answer = end->take(b);
    if (!answer.empty()) network.send(peer, answer);
  }
  void closed(tk::PeerId, tk::CloseCause, const std::string&) override { isClosed = true; }
  void woke() override {}
  void send(const net::Message& m) { sendRaw(net::Encode(m)); }
  // Frames' bytes of its own making, through the channel once it is open.
  void sendRaw(std::string_view b) { network.send(peer, end ? end->seal(b) : std::string(b)); }
  // Bytes as they go on the wire.
  void sendWire(std::string_view b) { network.send(peer, b); }
  std::vector<net::Message> messages() const {
    std::vector<net::Message> out;
    net::FrameReader reader;
    reader.feed(end ? end->plain : bytes);
    while (auto f = reader.next()) out.push_back(net::Decode(*f));
    return out;
  }
  // The last message of its kind that came.
  template <typename T>
  std::optional<T> last() const {
    const std::vector<net::Message> got = messages();
    for (auto it = got.rbegin(); it != got.rend(); ++it)
      if (const T* m = std::get_if<T>(&*it)) return *m;
    return std::nullopt;
  }
};

}  // namespace velloran::testing
