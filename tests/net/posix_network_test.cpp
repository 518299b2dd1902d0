// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/posix_network.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "duel_fixture.h"
#include "support/child.h"

namespace velloran::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Pumps the networks until the condition holds or ten seconds pass.
bool PumpUntil(const std::function<bool()>& done, std::initializer_list<net::PosixNetwork*> networks) {
  const auto giveUp = Clock::now() + std::chrono::seconds(10);
  // The condition is tested before the clock, so one that already holds returns true without
  // pumping.
  while (!done()) {
    if (Clock::now() > giveUp) return false;
    // A single network may wait up to 50 ms for an event. Several share this thread, so a long
    // wait in one would hold up the others, and each gets 1 ms.
    for (net::PosixNetwork* n : networks) n->pump(networks.size() == 1 ? 50 : 1);
  }
  return true;
}

struct Endpoint : RawPeer {
  using RawPeer::RawPeer;
  // Starts as Other so that a test expecting Closed or Refused cannot pass before closed() has
  // run.
  tk::CloseCause cause = tk::CloseCause::Other;
  int wakes = 0;
  void closed(tk::PeerId, tk::CloseCause c, const std::string&) override {
    isClosed = true;
    cause = c;
  }
  void woke() override { ++wakes; }
};

// Without the i / 251 term the bytes would repeat every 256, and a block moved by that much would
// go unnoticed. With it, byte 0 is 0 but byte 256 is 1792 + 1, masked to 1.
std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

TEST(PosixNetworkTest, BytesGoBothWaysInOrderOverIPv4AndIPv6) {
  for (const char* address : {"127.0.0.1", "::1"}) {
    net::PosixNetwork a, b;
    Endpoint host(a), guest(b);
    // Port 0 lets the system choose a free port, and listen returns the one chosen.
    const std::uint16_t port = a.listen(0);
    ASSERT_GT(port, 0);
    b.connect(address, port);
    // Stopping on isClosed as well lets a machine without IPv6 skip that address at once instead
    // of waiting out the ten seconds.
    ASSERT_TRUE(PumpUntil([&] { return (host.peer && guest.isConnected) || guest.isClosed; }, {&a, &b}));
    if (guest.isClosed) {
      std::printf("%s: no connection on this machine, skipped\n", address);
      continue;
    }
    const std::string up = Pattern(3u << 20), down = Pattern(100u << 10);
    b.send(guest.peer, up);
    a.send(host.peer, down);
    ASSERT_TRUE(
        PumpUntil([&] { return host.bytes.size() >= up.size() && guest.bytes.size() >= down.size(); }, {&a, &b}));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print megabytes of binary data on a
    // mismatch.
    EXPECT_TRUE(host.bytes == up) << address;
    EXPECT_TRUE(guest.bytes == down) << address;
    // The host names the guest by its numeric address, an IPv4 one as IPv4.
    EXPECT_EQ(a.peerAddress(host.peer), address);
    EXPECT_EQ(a.peerAddress(host.peer + 100), "");
  }
}

TEST(PosixNetworkTest, ACloseSendsWhatIsQueuedFirstAndTellsTheOtherSide) {
  net::PosixNetwork a, b;
  Endpoint host(a), guest(b);
  b.connect("127.0.0.1", a.listen(0));
  ASSERT_TRUE(PumpUntil([&] { return host.peer && guest.isConnected; }, {&a, &b}));
  const std::string last = Pattern(2u << 20);
  b.send(guest.peer, last);
  // Called with no pump since the send, so the 2 MiB have to be delivered after close has been
  // requested.
  b.close(guest.peer);
  ASSERT_TRUE(PumpUntil([&] { return host.isClosed; }, {&a, &b}));
  EXPECT_TRUE(host.bytes == last);
  EXPECT_EQ(host.cause, tk::CloseCause::Closed);
  EXPECT_FALSE(guest.isClosed) << "no word about a peer this side closed";
}

TEST(PosixNetworkTest, NobodyListeningIsARefusal) {
  std::uint16_t port = 0;
  {
    net::PosixNetwork a;
    // The network is destroyed at the end of this block, which leaves a port number that was valid
    // a moment ago and has no listener now.
    port = a.listen(0);
  }
  net::PosixNetwork b;
  Endpoint guest(b);
  b.connect("127.0.0.1", port);
  ASSERT_TRUE(PumpUntil([&] { return guest.isClosed; }, {&b}));
  EXPECT_EQ(guest.cause, tk::CloseCause::Refused);
}

TEST(PosixNetworkTest, AWakeUpComesWithinAPumpAndOnlyOnce) {
  net::PosixNetwork a;
  Endpoint me(a);
  a.wakeAt(a.now() + 20);
  ASSERT_TRUE(PumpUntil([&] { return me.wakes > 0; }, {&a}));
  // Pumps past the moment of the first wake-up, so a timer that fired again would raise the count
  // to 2.
  a.pump(30);
  EXPECT_EQ(me.wakes, 1);
}

TEST(PosixNetworkTest, AWaitAlsoEndsWhenAScriptLineComes) {
  net::PosixNetwork a;
  Endpoint me(a);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  (void)!::write(pipe[1], "x", 1);
  const auto start = Clock::now();
  // The byte is already in the pipe, so the wait should end at once. Returning within 30 seconds
  // of a 60-second wait shows that the descriptor ended it, not the timeout.
  a.pump(60'000, pipe[0]);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  ::close(pipe[0]);
  ::close(pipe[1]);
}

// A host in a process of its own, on real sockets: it plays its part of the
// duel by itself and ends its process with the duel.
struct HostProcess : HostLog {
  net::PosixNetwork network;
  // Declared after network so that it is destroyed first, while the network it refers to still
  // exists. GuestProcess keeps the same order.
  std::unique_ptr<net::HostSession> hostSession;
  HostProcess() { plays = true; }
  // _exit leaves at once, without the exit handlers and static destructors that the child has
  // copied from the test program.
  void duelEnded(const net::DuelEnd&) override { ::_exit(0); }
};

struct GuestProcess : GuestLog {
  net::PosixNetwork network;
  std::unique_ptr<net::GuestSession> guestSession;
  GuestProcess() { plays = true; }
  // The session is made here and not in the constructor because the host's port is known only once
  // the host is running. The session pointer only borrows what guestSession owns.
  void start(std::uint16_t port, const net::InvitationCode& code) {
    guestSession = std::make_unique<net::GuestSession>(network, *this, net::DuelAddress{"127.0.0.1", port},
                                                       net::ShownCode(code), DuelButtons());
    session = guestSession.get();
  }
};

const net::InvitationCode kCode{{7, 7, 7, 7}};

// The host's port, from a child that hosts until it is killed.
pid_t StartHostProcess(std::uint16_t& port) {
  int pipe[2];
  if (::pipe(pipe) != 0) return -1;
  std::shared_ptr<HostProcess> host;
  const pid_t pid = RepeatUntilKilled([&, pipe](long step) {
    // The first step builds the host inside the child, so its sockets belong to that process; the
    // later steps only pump it.
    if (step == 0) {
      host = std::make_shared<HostProcess>();
      host->hostSession =
          std::make_unique<net::HostSession>(host->network, *host, net::HostSession::Settings{0, kGuestButtons, kCode});
      host->session = host->hostSession.get();
      // The system picks the port in the child, so the number has to travel through the pipe. It
      // is written after the session exists, and the parent's read blocks until then, so the guest
      // never dials too early.
      const std::uint16_t p = host->session->port();
      (void)!::write(pipe[1], &p, sizeof p);
      return;
    }
    host->network.pump(1000);
  });
  (void)!::read(pipe[0], &port, sizeof port);
  ::close(pipe[0]);
  ::close(pipe[1]);
  // The caller has to kill and reap this child, as TearDown does.
  return pid;
}

class TwoProcessDuelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pid = StartHostProcess(port);
    ASSERT_GT(pid, 0);
    guest.start(port, kCode);
    ASSERT_TRUE(
        PumpUntil([&] { return guest.session->state() == net::GuestSession::State::Battle; }, {&guest.network}));
  }
  void TearDown() override {
    // pid stays -1 when the start failed, and kill(-1, SIGKILL) would signal every process the
    // user may signal.
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    // What the killed host left goes now, as the next duel would remove it.
    net::RemoveLeftoverFolders(std::filesystem::temp_directory_path());
  }
  // Kills the host with the signal; the time the guest took to see the duel end.
  double EndAfter(int signal) {
    const auto start = Clock::now();
    ::kill(pid, signal);
    // PumpUntil's ten seconds bound this wait too, so the silence after which a guest gives up has
    // to stay below that.
    EXPECT_TRUE(PumpUntil([&] { return !guest.ended.empty(); }, {&guest.network}));
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  pid_t pid = -1;
  std::uint16_t port = 0;
  GuestProcess guest;
};

TEST_F(TwoProcessDuelTest, AClickCrossesAndComesBackInTheHostsOrder) {
  guest.session->click("Image18");
  ASSERT_TRUE(PumpUntil([&] { return guest.actions == std::vector<std::string>{"Image18"}; }, {&guest.network}));
  EXPECT_TRUE(guest.ended.empty()) << "both sides' digests agree";
  guest.session->end();
}

TEST_F(TwoProcessDuelTest, AKilledHostEndsTheGuestsDuel) {
  const double seconds = EndAfter(SIGKILL);
  ASSERT_EQ(guest.ended.size(), 1u);
  EXPECT_EQ(guest.ended[0].cause, net::EndCause::Dropped);
  std::printf("the guest saw the killed host go after %.3f s\n", seconds);
}

TEST_F(TwoProcessDuelTest, AHostThatStopsAnsweringEndsTheGuestsDuelAfterTheSilence) {
  // A stopped process keeps its connection open and says nothing, as behind a pulled cable.
  const double seconds = EndAfter(SIGSTOP);
  // The host is still stopped here; SIGKILL in TearDown also ends a stopped process.
  ASSERT_EQ(guest.ended.size(), 1u);
  EXPECT_EQ(guest.ended[0].cause, net::EndCause::Dropped);
  std::printf("the guest gave the silent host up after %.3f s\n", seconds);
}

TEST(TwoProcessDuel, AKilledGuestEndsTheHostsDuel) {
  net::PosixNetwork network;
  HostLog events;
  events.plays = true;
  net::HostSession session(network, events, net::HostSession::Settings{0, kGuestButtons, kCode});
  // The log needs the session to play its part, and the session needs the log to be constructed,
  // so the pointer is filled in afterwards and before the first pump.
  events.session = &session;
  const std::uint16_t port = session.port();
  std::shared_ptr<GuestProcess> guest;
  const pid_t pid = RepeatUntilKilled([&](long step) {
    if (step == 0) {
      guest = std::make_shared<GuestProcess>();
      guest->start(port, kCode);
      return;
    }
    guest->network.pump(1000);
  });
  ASSERT_GT(pid, 0);
  // An early end also stops the wait, so a duel that fails to start does not take the full ten
  // seconds.
  EXPECT_TRUE(PumpUntil([&] { return session.state() == net::HostSession::State::Battle || !events.ended.empty(); },
                        {&network}));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_TRUE(PumpUntil([&] { return !events.ended.empty(); }, {&network}));
  ASSERT_EQ(events.ended.size(), 1u);
  EXPECT_EQ(events.ended[0].cause, net::EndCause::Dropped);
}

}  // namespace
}  // namespace velloran::testing
