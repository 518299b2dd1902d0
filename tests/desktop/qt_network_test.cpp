// SPDX-License-Identifier: GPL-3.0-or-later
// The network service on Qt Network, as the desktop program has it: the duel
// between two of them, and between one and the driver's POSIX sockets, which
// must speak the same.
#include "desktop/qt_network.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <optional>

#include "net/duel_fixture.h"
#include "net/posix_network.h"

namespace velloran::testing {
namespace {

// Plays duels over real loopback sockets, with Qt or POSIX networking on either side. A test opens
// the host, joins a guest to the port it got, and play walks both through battle, click, log line
// and farewell. Everything shares one thread, so the duel advances while RunUntil turns the Qt
// event loop and pumps the POSIX network. Host and Guest answer the callbacks as players would,
// which brings a joined pair to battle without further calls.
QCoreApplication& Qt() {
  // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "qt_network_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Runs the event loop (and the POSIX network, if any) until done or ten seconds pass.
bool RunUntil(const std::function<bool()>& done, net::PosixNetwork* posix = nullptr) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (posix) posix->pump(1);
  }
  return true;
}

class QtDuelTest : public ::testing::Test {
 protected:
  QtDuelTest() { Qt(); }
  void host(tk::Network& network) {
    hostSession =
        std::make_unique<net::HostSession>(network, hostLog, net::HostSession::Settings{0, kGuestButtons, code});
    hostLog.session = hostSession.get();
    hostLog.plays = true;
  }
  void join(tk::Network& network, const char* address) {
    guestSession = std::make_unique<net::GuestSession>(
        network, guestLog, net::DuelAddress{address, hostSession->port()}, net::ShownCode(code), DuelButtons());
    guestLog.session = guestSession.get();
    guestLog.plays = true;
  }
  // The battle begins on both sides, a click crosses and comes back in the
  // host's order, the host leaves.
  void play(net::PosixNetwork* posix) {
    ASSERT_TRUE(RunUntil([&] { return guestSession->state() == net::GuestSession::State::Battle; }, posix));
    guestSession->click("Image18");
    ASSERT_TRUE(RunUntil([&] { return !guestLog.actions.empty(); }, posix));
    EXPECT_EQ(hostLog.clicks, std::vector<std::string>{"Image18"});
    EXPECT_TRUE(guestLog.ended.empty() && hostLog.ended.empty()) << "both digests agree";
    hostSession->end(net::EndReason::Closed);
    ASSERT_TRUE(RunUntil([&] { return !guestLog.ended.empty(); }, posix));
    EXPECT_EQ(guestLog.ended[0].cause, net::EndCause::PeerClosed);
  }

  const net::InvitationCode code{{3, 1, 4, 1}};
  // The networks outlive the sessions on them.
  std::optional<desktop::QtNetwork> qtHost, qtGuest;
  std::optional<net::PosixNetwork> posixHost, posixGuest;
  HostLog hostLog;
  GuestLog guestLog;
  std::unique_ptr<net::HostSession> hostSession;
  std::unique_ptr<net::GuestSession> guestSession;
};

TEST_F(QtDuelTest, TwoDesktopGamesDuel) {
  host(qtHost.emplace());
  join(qtGuest.emplace(), "127.0.0.1");
  play(nullptr);
}

TEST_F(QtDuelTest, ADesktopHostTakesAHeadlessGuest) {
  host(qtHost.emplace());
  join(posixGuest.emplace(), "::1");
  play(&*posixGuest);
}

TEST_F(QtDuelTest, AHeadlessHostTakesADesktopGuest) {
  host(posixHost.emplace());
  // A name in place of an address has to be resolved before connecting.
  join(qtGuest.emplace(), "localhost");
  play(&*posixHost);
}

TEST_F(QtDuelTest, AGuestGoneWithoutAWordEndsTheDesktopHostsDuel) {
  host(qtHost.emplace());
  join(posixGuest.emplace(), "127.0.0.1");
  ASSERT_TRUE(RunUntil([&] { return hostSession->state() == net::HostSession::State::Battle; }, &*posixGuest));
  // Gone without a word: its sockets close as a process's end closes them.
  guestSession.reset();
  // The session goes before the network it uses. With no farewell sent, the host reports Dropped,
  // where a proper end gives PeerClosed.
  posixGuest.reset();
  ASSERT_TRUE(RunUntil([&] { return !hostLog.ended.empty(); }));
  EXPECT_EQ(hostLog.ended[0].cause, net::EndCause::Dropped);
}

TEST_F(QtDuelTest, APortNobodyListensAtIsTold) {
  std::uint16_t free = 0;
  {
    net::PosixNetwork probe;
    free = probe.listen(0);
  }
  GuestLog log;
  net::GuestSession lonely(qtGuest.emplace(), log, net::DuelAddress{"127.0.0.1", free}, net::ShownCode(code),
                           DuelButtons());
  ASSERT_TRUE(RunUntil([&] { return !log.ended.empty(); }));
  EXPECT_EQ(log.ended[0].message, "Не удалось подключиться к сопернику: по этому адресу никто не ждёт соперника.");
}

// A peer of the Qt network is named by its numeric address, an IPv4 one as IPv4.
TEST_F(QtDuelTest, APeerIsNamedByItsAddress) {
  desktop::QtNetwork& qt = qtHost.emplace();
  RawPeer host(qt);
  const std::uint16_t port = qt.listen(0);
  for (const char* address : {"127.0.0.1", "::1"}) {
    net::PosixNetwork posix;
    RawPeer guest(posix);
    host.peer = 0;
    posix.connect(address, port);
    if (!RunUntil([&] { return host.peer != 0 || guest.isClosed; }, &posix) || guest.isClosed) continue;
    EXPECT_EQ(qt.peerAddress(host.peer), address);
  }
  EXPECT_EQ(qt.peerAddress(9999), "");
}

TEST_F(QtDuelTest, TheAddressesShownLeaveOutLoopbackWhenThereIsMore) {
  const auto addresses = qtHost.emplace().localAddresses();
  ASSERT_FALSE(addresses.empty());
  // Up to two entries may be just the IPv4 and IPv6 loopback, so the order is checked only beyond
  // that.
  if (addresses.size() > 2) {
    EXPECT_NE(addresses[0], "127.0.0.1");
  }
}

}  // namespace
}  // namespace velloran::testing
