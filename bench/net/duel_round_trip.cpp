// SPDX-License-Identifier: GPL-3.0-or-later
// The duel's transport on loopback, between two processes as two games would
// be: the host in a child, the guest here. One round trip is a Monster's click
// going to the host, which puts it in its order and runs it, and coming back
// as the host's action with its digest, which the guest runs, checks and
// confirms: the wire's part of an action; the game's own handlers add their
// microseconds on top. Prints figures; asserts nothing.
// Usage: duel_round_trip [ROUND_TRIPS]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "net/duel_seed.h"
#include "net/guest_session.h"
#include "net/host_session.h"
#include "net/tcp_network.h"

using namespace velloran;
using Clock = std::chrono::steady_clock;

namespace {

const net::InvitationCode kCode{{1, 2, 3, 4}};

// Each side's battle: the clicks it ran, as a digest.
struct Clicks {
  std::uint64_t count = 0;
  net::BattleDigest digest() const {
    net::StateHasher h;
    h.add(static_cast<std::int64_t>(count));
    return h.finish();
  }
};

// The start of a JPEG is all the wire checks; neither side here decodes it.
std::string Jpeg() { return std::string("\xFF\xD8\xFF\xD9", 4); }

// The host's side: it takes the guest's character, sends its hero, and runs every click.
struct Host : net::HostEvents {
  net::TcpNetwork network;
  std::unique_ptr<net::HostSession> session;
  Clicks battle;
  void guestJoined() override {}
  void characterArrived(const std::string&, const DataFolder&) override {
    session->acceptCharacter();
    session->sendHero(net::DuelCharacter{"Воин", {"ab", "Воин"}, Jpeg(), {}});
  }
  void heroRefused(const std::string&) override { std::_Exit(1); }
  void guestAccepted() override { session->startBattle(battle.digest()); }
  void guestClicked(const std::string& button) override {
    ++battle.count;
    session->played(button, battle.digest(), false);
  }
  void duelEnded(const net::DuelEnd&) override { std::_Exit(0); }
};

struct Guest : net::GuestEvents {
  net::TcpNetwork network;
  std::unique_ptr<net::GuestSession> session;
  Clicks battle;
  bool started = false;
  void joined() override { session->sendCharacter(net::DuelCharacter{"Крыса", {"ab", "Крыса"}, Jpeg(), {}}); }
  void heroNamed(const std::string&) override {}
  void characterAccepted() override {}
  void characterRefused(const std::string&) override {}
  void heroArrived(const std::string&, const DataFolder&) override { session->acceptDuel(); }
  net::BattleDigest battleStarted(const net::Seed&) override {
    started = true;
    return battle.digest();
  }
  Outcome actionArrived(const std::string&) override {
    ++battle.count;
    return {battle.digest(), false};
  }
  void battleSettled() override {}
  void duelEnded(const net::DuelEnd& end) override {
    std::fprintf(stderr, "duel ended: %s\n", end.message.c_str());
    std::exit(1);
  }
};

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int trips = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  int ready[2];
  if (::pipe(ready) != 0) return 1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    Host host;
    host.session =
        std::make_unique<net::HostSession>(host.network, host, net::HostSession::Settings{0, {"Image18"}, kCode});
    const std::uint16_t port = host.session->port();
    (void)!::write(ready[1], &port, sizeof port);
    for (;;) host.network.pump(1000);
  }
  ::close(ready[1]);
  std::uint16_t port = 0;
  if (::read(ready[0], &port, sizeof port) != sizeof port) return 1;

  Guest guest;
  guest.session =
      std::make_unique<net::GuestSession>(guest.network, guest, net::DuelAddress{"127.0.0.1", port},
                                          net::ShownCode(kCode), net::GuestSession::Buttons{{"Image4"}, {"Image18"}});
  const auto joinStart = Clock::now();
  while (!guest.started) guest.network.pump(100);
  const double join = Millis(Clock::now() - joinStart);
  const std::uint64_t sentBefore = guest.session->bytesSent(), receivedBefore = guest.session->bytesReceived();

  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(trips));
  for (int i = 0; i < trips; ++i) {
    const std::uint64_t before = guest.battle.count;
    const auto start = Clock::now();
    guest.session->click("Image18");
    while (guest.battle.count == before) guest.network.pump(100);
    times.push_back(Millis(Clock::now() - start));
  }
  const double up = static_cast<double>(guest.session->bytesSent() - sentBefore) / trips;
  const double down = static_cast<double>(guest.session->bytesReceived() - receivedBefore) / trips;
  guest.session->end();
  guest.network.pump(10);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  std::sort(times.begin(), times.end());
  const auto at = [&](double q) { return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))]; };
  double sum = 0;
  for (double t : times) sum += t;
  std::printf("joined and at the battle after   %8.3f ms (code, both characters, commitments, start)\n", join);
  std::printf("round trip of an action, %d times on loopback:\n", trips);
  std::printf("  median %.3f ms   mean %.3f ms   90%% %.3f ms   99%% %.3f ms   worst %.3f ms   (goal: at most 5 ms)\n",
              at(0.5), sum / trips, at(0.9), at(0.99), times.back());
  std::printf("bytes per action: %.0f up (the click and the confirmation), %.0f down (the action and its digest)\n", up,
              down);
  const struct {
    const char* what;
    net::Message message;
  } frames[] = {{"a click", net::Click{"Image18"}},
                {"an action", net::Action{1, "Image18", {}}},
                {"a confirmation", net::Confirmed{1, {}}},
                {"a keep-alive", net::Ping{}},
                {"the end", net::End{net::EndReason::BattleOver}}};
  for (const auto& f : frames) std::printf("  %-26s %3zu bytes on the wire\n", f.what, net::Encode(f.message).size());
  std::printf("an idle duel: one keep-alive each way every %.1f s, %zu bytes\n", net::KeepAliveMs / 1000.0,
              net::Encode(net::Ping{}).size());
  return 0;
}
