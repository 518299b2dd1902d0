// SPDX-License-Identifier: GPL-3.0-or-later
// The duel's transport on loopback, between two processes as two games would
// be: the host in a child, the guest here. One round trip is a Monster's click
// going to the host and the log line it makes coming back through the mirror,
// which is the wire's part of an action; the game's own handler adds its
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

#include "net/guest_session.h"
#include "net/host_session.h"
#include "net/tcp_network.h"
#include "toolkit/application.h"
#include "toolkit/image.h"

using namespace velloran;
using Clock = std::chrono::steady_clock;

namespace {

struct Windows {
  tk::SilentMessages boxes;
  tk::FixedClock clock;
  tk::LinearRandom random;
  tk::Application app{boxes, clock, random};
  Windows() {
    app.createForm("Form1").build({{"Memo1", tk::Kind::Memo, 100, 165, 396, 131},
                                   {"MonsterAp", tk::Kind::Label, 5, 10, 21, 13, "5"},
                                   {"LastEvent", tk::Kind::Edit, 100, 145, 396, 21}});
  }
  net::MirrorPlan plan() {
    net::MirrorPlan p;
    p.forms = {&app.form("Form1")};
    p.mirrored = [](const tk::Control&) { return unsigned{net::MirrorText}; };
    return p;
  }
};

const net::InvitationCode kCode{{1, 2, 3, 4}};
constexpr tk::Name kLog{"Memo1"}, kLastEvent{"LastEvent"}, kMonsterAp{"MonsterAp"};

// The host's side: each click becomes what an action writes.
struct Host : net::HostEvents {
  net::TcpNetwork network;
  Windows windows;
  net::MirrorSource mirror{windows.plan()};
  std::unique_ptr<net::HostSession> session;
  int actions = 0;
  void guestJoined() override {}
  void characterArrived(const std::string&, const DataFolder&) override {
    session->acceptCharacter();
    session->startBattle(mirror, {});
  }
  void guestClicked(const std::string&) override {
    tk::Form& f = windows.app.form("Form1");
    const std::string line = "Крыса укусила Воина = " + std::to_string(++actions % 17);
    f[kLastEvent].setText(line);
    f[kLog].append(line + "\r");
    f[kMonsterAp].setText(std::to_string(actions % 10));
  }
  void duelEnded(const net::DuelEnd&) override { std::_Exit(0); }
};

struct Guest : net::GuestEvents {
  net::TcpNetwork network;
  Windows windows;
  net::MirrorSink sink{windows.plan(), nullptr};
  std::unique_ptr<net::GuestSession> session;
  bool battle = false;
  void joined() override {
    const std::string jpeg = tk::encodeJpeg(tk::Image(8, 8, 0xFF806040u), 8, 8);
    session->sendCharacter(net::DuelCharacter{"Крыса", {"ab", "Крыса"}, jpeg, {}});
  }
  void heroNamed(const std::string&) override {}
  void characterAccepted() override {}
  void characterRefused(const std::string&) override {}
  void battleStarted(const net::BonusTotals&) override { battle = true; }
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
  guest.session = std::make_unique<net::GuestSession>(guest.network, guest, guest.sink,
                                                      net::DuelAddress{"127.0.0.1", port}, net::ShownCode(kCode));
  const auto joinStart = Clock::now();
  while (!guest.battle) guest.network.pump(100);
  const double join = Millis(Clock::now() - joinStart);
  const std::uint64_t sentBefore = guest.session->bytesSent(), receivedBefore = guest.session->bytesReceived();

  tk::Control& log = guest.windows.app.form("Form1")[kLog];
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(trips));
  for (int i = 0; i < trips; ++i) {
    const std::size_t before = log.text().size();
    const auto start = Clock::now();
    guest.session->click("Image18");
    while (log.text().size() == before) guest.network.pump(100);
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
  std::printf("joined and at the battle after   %8.3f ms (code, character folder, start)\n", join);
  std::printf("round trip of an action, %d times on loopback:\n", trips);
  std::printf("  median %.3f ms   mean %.3f ms   90%% %.3f ms   99%% %.3f ms   worst %.3f ms   (goal: at most 5 ms)\n",
              at(0.5), sum / trips, at(0.9), at(0.99), times.back());
  std::printf("bytes per action: %.0f up (the click), %.0f down (log line, last event, action points)\n", up, down);
  const struct {
    const char* what;
    net::Message message;
  } frames[] = {{"a click", net::Click{"Image18"}},
                {"a keep-alive", net::Ping{}},
                {"a caption", net::Change{0, "MonsterAp", net::Property::Text, "7"}},
                {"a log line of 40 letters", net::Change{0, "Memo1", net::Property::Append, std::string(80, 'a')}},
                {"the end", net::End{net::EndReason::BattleOver}}};
  for (const auto& f : frames) std::printf("  %-26s %3zu bytes on the wire\n", f.what, net::Encode(f.message).size());
  std::printf("an idle duel: one keep-alive each way every %.1f s, %zu bytes\n", net::KeepAliveMs / 1000.0,
              net::Encode(net::Ping{}).size());
  return 0;
}
