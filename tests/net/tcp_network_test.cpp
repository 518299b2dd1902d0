// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/tcp_network.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio/error.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "duel_fixture.h"
#include "net/local_addresses.h"
#include "support/child.h"
#include "toolkit/error.h"

namespace velloran::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Pumps the networks until the condition holds or ten seconds pass.
bool PumpUntil(const std::function<bool()>& done, std::initializer_list<net::TcpNetwork*> networks) {
  // A steady clock keeps the limit right when the system's time is changed. The condition is asked
  // before the time, so one that already holds returns true without a pump, and what the last pump
  // brought still counts.
  const auto giveUp = Clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (Clock::now() > giveUp) return false;
    // The networks take turns in one thread, so with two of them a long wait in one would hold up
    // the other: each gets 1. A network alone can wait up to 50 for its next event.
    for (net::TcpNetwork* n : networks) n->pump(networks.size() == 1 ? 50 : 1);
  }
  return true;
}

// Counts what the network tells on top of what RawPeer keeps, so that a test can also check that
// nothing was told. Wake-ups have a count of their own and leave `events` alone.
struct Endpoint : RawPeer {
  using RawPeer::RawPeer;
  tk::CloseCause cause = tk::CloseCause::Other;
  int wakes = 0;
  int events = 0;
  void accepted(tk::PeerId p) override {
    ++events;
    RawPeer::accepted(p);
  }
  void connected(tk::PeerId p) override {
    ++events;
    RawPeer::connected(p);
  }
  void received(tk::PeerId p, std::string_view b) override {
    ++events;
    RawPeer::received(p, b);
  }
  // Unlike the other three this does not pass the call on to RawPeer: it sets isClosed itself and
  // keeps the cause for the test to compare.
  void closed(tk::PeerId, tk::CloseCause c, const std::string&) override {
    ++events;
    isClosed = true;
    cause = c;
  }
  void woke() override { ++wakes; }
};

std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  // i * 7 alone would repeat every 256 bytes, and a lost or swapped block of that size would not
  // show. i / 251 shifts the row by one every 251 bytes: byte 0 is 0, but byte 256 is (1792 + 1) &
  // 0xFF = 1.
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// A port nobody listens at, for now.
std::uint16_t FreePort() {
  // Port 0 lets the system choose. The probe ends with the return, and its listening with it, so a
  // later connect to this number finds nobody.
  net::TcpNetwork probe;
  return probe.listen(0);
}

TEST(TcpNetworkTest, BytesGoBothWaysInOrderOverIPv4AndIPv6) {
  for (const char* address : {"127.0.0.1", "::1"}) {
    net::TcpNetwork a, b;
    Endpoint host(a), guest(b);
    const std::uint16_t port = a.listen(0);
    ASSERT_GT(port, 0);
    b.connect(address, port);
    // A failed connect ends the wait too. Without that, a machine lacking one of the two address
    // families would spend the ten seconds and fail, instead of skipping that address below.
    ASSERT_TRUE(PumpUntil([&] { return (host.peer && guest.isConnected) || guest.isClosed; }, {&a, &b}));
    if (guest.isClosed) {
      std::printf("%s: no connection on this machine, skipped\n", address);
      continue;
    }
    // Each side knows the other by its numeric address, an IPv4 peer as IPv4.
    EXPECT_EQ(a.peerAddress(host.peer), address);
    EXPECT_EQ(b.peerAddress(guest.peer), address);
    // 3 MiB one way and 100 KiB the other, both sent before the next pump, so that the two
    // directions are under way together and each arrives in many pieces.
    const std::string up = Pattern(3u << 20), down = Pattern(100u << 10);
    b.send(guest.peer, up);
    a.send(host.peer, down);
    // At least the size, not exactly it: surplus bytes also end the wait, and the comparisons
    // below then fail on them.
    ASSERT_TRUE(
        PumpUntil([&] { return host.bytes.size() >= up.size() && guest.bytes.size() >= down.size(); }, {&a, &b}));
    // EXPECT_TRUE on the comparison, since EXPECT_EQ would print megabytes on a failure.
    EXPECT_TRUE(host.bytes == up) << address;
    EXPECT_TRUE(guest.bytes == down) << address;
    // The host names the guest by its numeric address, an IPv4 one as IPv4.
    EXPECT_EQ(a.peerAddress(host.peer), address);
    // An id that no connection here has: an unknown peer gives an empty address, not an error.
    EXPECT_EQ(a.peerAddress(host.peer + 100), "");
  }
}

TEST(TcpNetworkTest, AHostNameIsLookedUpAwayFromTheCaller) {
  net::TcpNetwork a, b;
  Endpoint host(a), guest(b);
  const tk::PeerId peer = b.connect("localhost", a.listen(0));
  // The call only starts it: nothing is told inside it, not even the address.
  EXPECT_EQ(guest.events, 0);
  EXPECT_EQ(b.peerAddress(peer), "");
  ASSERT_TRUE(PumpUntil([&] { return (host.peer && guest.isConnected) || guest.isClosed; }, {&a, &b}));
  ASSERT_TRUE(guest.isConnected) << "localhost did not connect";
  EXPECT_EQ(guest.peer, peer);
  // Which address the name leads to depends on the machine, IPv4 or IPv6, so the test asks just
  // that there is one.
  EXPECT_FALSE(b.peerAddress(peer).empty());
}

TEST(TcpNetworkTest, ACloseSendsWhatIsQueuedFirstAndTellsTheOtherSide) {
  net::TcpNetwork a, b;
  Endpoint host(a), guest(b);
  b.connect("127.0.0.1", a.listen(0));
  ASSERT_TRUE(PumpUntil([&] { return host.peer && guest.isConnected; }, {&a, &b}));
  const std::string last = Pattern(2u << 20);
  // The send and the close follow each other without a pump between them, so the close must not
  // depend on the caller pumping the 2 MiB out first.
  b.send(guest.peer, last);
  b.close(guest.peer);
  // Sent after the close: nothing goes, and the peer is unknown from now on.
  b.send(guest.peer, "late");
  EXPECT_EQ(b.peerAddress(guest.peer), "");
  ASSERT_TRUE(PumpUntil([&] { return host.isClosed; }, {&a, &b}));
  // Equality covers both ends of the rule: all that was queued before the close came, and "late"
  // did not.
  EXPECT_TRUE(host.bytes == last);
  EXPECT_EQ(host.cause, tk::CloseCause::Closed);
  EXPECT_FALSE(guest.isClosed) << "no word about a peer this side closed";
}

TEST(TcpNetworkTest, WhatCameBeforeAPeerWasClosedIsNotTold) {
  net::TcpNetwork a, b;
  Endpoint host(a), guest(b);
  b.connect("127.0.0.1", a.listen(0));
  ASSERT_TRUE(PumpUntil([&] { return host.peer && guest.isConnected; }, {&a, &b}));
  a.send(host.peer, "hello");
  // Wait for the bytes to be there, but do not deliver them.
  pollfd ready{b.readyFd(), POLLIN, 0};
  // A readable readyFd means there is something for pump to deliver. Polling it directly leaves
  // the bytes undelivered, which is the state this test needs before the close.
  ASSERT_EQ(::poll(&ready, 1, 10000), 1);
  const int before = guest.events;
  b.close(guest.peer);
  // This pump would deliver the waiting "hello" if the close had not dropped it. The event count
  // also catches a `closed` told for the peer.
  b.pump(50);
  EXPECT_EQ(guest.events, before);
  EXPECT_EQ(guest.bytes, "");
}

TEST(TcpNetworkTest, AProgramThatEndsRightAfterAGoodbyeStillSendsIt) {
  // More than the kernel's buffers hold: most of it is still to go when the
  // host's program ends, and its network's end waits for it. The host is a
  // child made before this process starts a network thread of its own.
  const std::string last = Pattern(24u << 20);
  // The child lets the system choose its port, so the parent has to be told the number: it comes
  // through this pipe.
  int portPipe[2];
  ASSERT_EQ(::pipe(portPipe), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    {
      // The inner block matters: _exit runs no destructors, so the network has to end at the
      // closing brace, where it waits for its queue. Without the block the queued bytes would be
      // lost with the process.
      net::TcpNetwork b;
      Endpoint host(b);
      const std::uint16_t port = b.listen(0);
      (void)!::write(portPipe[1], &port, sizeof port);
      // The parent sees this exit as a nonzero status and fails there.
      if (!PumpUntil([&] { return host.peer != 0; }, {&b})) ::_exit(1);
      b.send(host.peer, last);
      b.close(host.peer);
    }
    ::_exit(0);
  }
  ASSERT_GT(pid, 0);
  std::uint16_t port = 0;
  // Blocks until the child has written, which it does after listen returned: the connect below
  // cannot come too early.
  ASSERT_EQ(::read(portPipe[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  ::close(portPipe[0]);
  ::close(portPipe[1]);
  net::TcpNetwork a;
  Endpoint guest(a);
  a.connect("127.0.0.1", port);
  // Has to come before waitpid. The child cannot end until its 24 MiB are taken, and it is this
  // pump that takes them; waiting for the child first would leave both sides waiting.
  EXPECT_TRUE(PumpUntil([&] { return guest.isClosed; }, {&a}));
  int status = -1;
  ::waitpid(pid, &status, 0);
  // 0 means a normal exit with code 0. The starting value of -1 makes a failed waitpid show as
  // well.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(guest.bytes.size(), last.size());
  EXPECT_TRUE(guest.bytes == last);
  EXPECT_EQ(guest.cause, tk::CloseCause::Closed);
}

TEST(TcpNetworkTest, NobodyListeningIsARefusal) {
  const std::uint16_t port = FreePort();
  net::TcpNetwork b;
  Endpoint guest(b);
  b.connect("127.0.0.1", port);
  EXPECT_FALSE(guest.isClosed) << "told inside the call";
  ASSERT_TRUE(PumpUntil([&] { return guest.isClosed; }, {&b}));
  EXPECT_EQ(guest.cause, tk::CloseCause::Refused);
}

TEST(TcpNetworkTest, APortInUseIsRefusedWithTheReason) {
  net::TcpNetwork a, b;
  const std::uint16_t port = a.listen(0);
  try {
    // Has to throw tk::Error. If it returns, FAIL reports it and leaves the test.
    b.listen(port);
    FAIL() << "listened twice at " << port;
  } catch (const tk::Error& e) {
    EXPECT_NE(std::string(e.what()), "");
  }
  // The first one still takes peers.
  Endpoint host(a), guest(b);
  // The guest is the very network whose listen failed: the failure must leave it able to connect.
  b.connect("127.0.0.1", port);
  EXPECT_TRUE(PumpUntil([&] { return host.peer && guest.isConnected; }, {&a, &b}));
}

TEST(TcpNetworkTest, EveryFailureHasTheCauseTheGameTells) {
  const struct {
    const char* what;
    std::error_code error;
    tk::CloseCause cause;
  } cases[] = {
      {"the peer closed", asio::error::eof, tk::CloseCause::Closed},
      {"the name is unknown", asio::error::host_not_found, tk::CloseCause::NotFound},
      {"no name server answered", asio::error::host_not_found_try_again, tk::CloseCause::NotFound},
      {"the name has no address", asio::error::no_data, tk::CloseCause::NotFound},
      {"the name server failed", asio::error::no_recovery, tk::CloseCause::NotFound},
      {"nobody listens", asio::error::connection_refused, tk::CloseCause::Refused},
      {"no route to the network", asio::error::network_unreachable, tk::CloseCause::Unreachable},
      {"no route to the host", asio::error::host_unreachable, tk::CloseCause::Unreachable},
      {"no answer", asio::error::timed_out, tk::CloseCause::Unreachable},
      {"the peer was killed", asio::error::connection_reset, tk::CloseCause::Reset},
      {"a write into a broken connection", asio::error::broken_pipe, tk::CloseCause::Reset},
      {"anything else", asio::error::no_buffer_space, tk::CloseCause::Other},
  };
  // `what` goes into the failure message, as the loop would otherwise not say which row failed.
  for (const auto& c : cases) EXPECT_EQ(net::CloseCauseOf(c.error), c.cause) << c.what;
}

TEST(TcpNetworkTest, AWakeUpComesOnceAndALaterOneReplacesIt) {
  net::TcpNetwork a;
  Endpoint me(a);
  // wakeAt takes a point in time on the network's own clock, not a delay, hence now() plus 20.
  a.wakeAt(a.now() + 20);
  ASSERT_TRUE(PumpUntil([&] { return me.wakes > 0; }, {&a}));
  // Waits past the moment of the wake-up again, so that one told twice would be counted.
  a.pump(30);
  EXPECT_EQ(me.wakes, 1);
  // Replaced before it came: only the second one wakes.
  a.wakeAt(a.now());
  // 40 leaves room for the check in between: the poll waits at most 10, by which time the replaced
  // wake-up would be due and this one is not.
  a.wakeAt(a.now() + 40);
  pollfd ready{a.readyFd(), POLLIN, 0};
  ::poll(&ready, 1, 10);
  // Does not wait, it delivers what is there. Had the replaced wake-up survived, it would be
  // counted here and make wakes 2 too soon.
  a.pump(0);
  EXPECT_EQ(me.wakes, 1);
  ASSERT_TRUE(PumpUntil([&] { return me.wakes > 1; }, {&a}));
  a.pump(60);
  EXPECT_EQ(me.wakes, 2);
}

TEST(TcpNetworkTest, TheMachinesAddressesComeIPv4FirstWithoutLinkLocalOrLoopback) {
  const std::vector<std::string> addresses = net::LocalAddresses();
  ASSERT_FALSE(addresses.empty());
  bool v6 = false;
  for (const std::string& a : addresses) {
    const bool isV6 = a.find(':') != std::string::npos;
    EXPECT_TRUE(isV6 || !v6) << a << " comes after an IPv6 address";
    // Turns true at the first IPv6 address and stays so. IPv4, IPv6, IPv6 passes; IPv4, IPv6, IPv4
    // fails at the third.
    v6 = v6 || isV6;
    EXPECT_FALSE(a.starts_with("fe80")) << a;
  }
  // Loopback only as the machine's one address: then nothing else is listed.
  const bool loopback = std::find(addresses.begin(), addresses.end(), "127.0.0.1") != addresses.end();
  if (loopback) {
    for (const std::string& a : addresses) EXPECT_TRUE(a == "127.0.0.1" || a == "::1") << a;
  }
  net::TcpNetwork network;
  EXPECT_EQ(network.localAddresses(), addresses);
}

TEST(TcpNetworkTest, AWaitAlsoEndsWhenAScriptLineComes) {
  net::TcpNetwork a;
  Endpoint me(a);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  (void)!::write(pipe[1], "x", 1);
  const auto start = Clock::now();
  // The byte is in the pipe before the wait begins, so the pump should return at once. The limit
  // of 30 seconds is half the wait asked for: a slow machine passes, a pump that ignores the
  // descriptor does not.
  a.pump(60'000, pipe[0]);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  ::close(pipe[0]);
  ::close(pipe[1]);
}

// A host in a process of its own, on real sockets: it plays its part of the
// duel by itself and ends its process with the duel.
struct HostProcess : HostLog {
  // Declared before the session, which is made with a reference to it: members go in reverse
  // order, so the session ends while its network still exists.
  net::TcpNetwork network;
  std::unique_ptr<net::HostSession> hostSession;
  HostProcess() { plays = true; }
  // _exit, because this is a child of the test program: a normal exit would run the parent's exit
  // handlers and flush its copied output a second time.
  void duelEnded(const net::DuelEnd&) override { ::_exit(0); }
};

struct GuestProcess : GuestLog {
  net::TcpNetwork network;
  std::unique_ptr<net::GuestSession> guestSession;
  GuestProcess() { plays = true; }
  // Apart from the constructor, since the port is known only once the host listens. `session` is a
  // plain pointer to what guestSession owns, and has to be set before a test uses it.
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
  // Step 0 builds the host and the later steps pump it. Network and session are made inside the
  // child because a fork carries over the calling thread alone, so a network thread started
  // earlier would be missing there.
  const pid_t pid = RepeatUntilKilled([&, pipe](long step) {
    if (step == 0) {
      host = std::make_shared<HostProcess>();
      host->hostSession =
          std::make_unique<net::HostSession>(host->network, *host, net::HostSession::Settings{0, kGuestButtons, kCode});
      host->session = host->hostSession.get();
      // Asked after the session was made with port 0, so this is the number the system chose; the
      // parent's read waits for it.
      const std::uint16_t p = host->session->port();
      (void)!::write(pipe[1], &p, sizeof p);
      return;
    }
    host->network.pump(1000);
  });
  (void)!::read(pipe[0], &port, sizeof port);
  ::close(pipe[0]);
  ::close(pipe[1]);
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
    // googletest runs TearDown even when SetUp failed, and pid may then still be -1: kill(-1,
    // SIGKILL) would go to every process this user may signal. A host already killed by the test
    // is not yet waited for, so its pid is still its own. SIGKILL also ends a stopped one.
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
    // EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
    // PumpUntil's ten seconds are also the longest silence the guest may bear before it gives up.
    EXPECT_TRUE(PumpUntil([&] { return !guest.ended.empty(); }, {&guest.network}));
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  pid_t pid = -1;
  std::uint16_t port = 0;
  GuestProcess guest;
};

TEST_F(TwoProcessDuelTest, AClickCrossesAndComesBackInTheHostsOrder) {
  guest.session->click("Image18");
  // Compares the whole list, so the click has to come back as the one action there is.
  ASSERT_TRUE(PumpUntil([&] { return guest.actions == std::vector<std::string>{"Image18"}; }, {&guest.network}));
  EXPECT_TRUE(guest.ended.empty()) << "both sides' digests agree";
  guest.session->end();
}

TEST_F(TwoProcessDuelTest, AKilledHostEndsTheGuestsDuel) {
  const double seconds = EndAfter(SIGKILL);
  // Exactly one end, and an ASSERT because the next line reads ended[0].
  ASSERT_EQ(guest.ended.size(), 1u);
  EXPECT_EQ(guest.ended[0].cause, net::EndCause::Dropped);
  std::printf("the guest saw the killed host go after %.3f s\n", seconds);
}

TEST_F(TwoProcessDuelTest, AHostThatStopsAnsweringEndsTheGuestsDuelAfterTheSilence) {
  // A stopped process keeps its connection open and says nothing, as behind a pulled cable.
  const double seconds = EndAfter(SIGSTOP);
  ASSERT_EQ(guest.ended.size(), 1u);
  EXPECT_EQ(guest.ended[0].cause, net::EndCause::Dropped);
  std::printf("the guest gave the silent host up after %.3f s\n", seconds);
}

// The roles turned round: the host lives in this process, where its log can be read, and the guest
// is the child to be killed.
TEST(TwoProcessDuel, AKilledGuestEndsTheHostsDuel) {
  net::TcpNetwork network;
  HostLog events;
  events.plays = true;
  net::HostSession session(network, events, net::HostSession::Settings{0, kGuestButtons, kCode});
  events.session = &session;
  const std::uint16_t port = session.port();
  std::shared_ptr<GuestProcess> guest;
  // The child gets its own copy of `port` with the fork, so no pipe is needed: the host already
  // listens and the number is known.
  const pid_t pid = RepeatUntilKilled([&](long step) {
    if (step == 0) {
      guest = std::make_shared<GuestProcess>();
      guest->start(port, kCode);
      return;
    }
    guest->network.pump(1000);
  });
  ASSERT_GT(pid, 0);
  // An end before the battle stops the wait as well, instead of letting the ten seconds run out.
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
