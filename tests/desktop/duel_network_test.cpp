// SPDX-License-Identifier: GPL-3.0-or-later
// The duel's network as the desktop program drives it, from Qt's event loop:
// the duel between two of them, and between one and a network pumped as the
// driver pumps it.
#include "desktop/duel_network.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <optional>

#include "net/duel_fixture.h"
#include "net/tcp_network.h"

namespace velloran::testing {
namespace {

QCoreApplication& Qt() {
  static int argc = 1;
  static char name[] = "duel_network_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Runs the event loop (and the pumped network, if any) until done or ten seconds pass.
bool RunUntil(const std::function<bool()>& done, net::TcpNetwork* pumped = nullptr) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (pumped) pumped->pump(1);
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
  void play(net::TcpNetwork* pumped) {
    ASSERT_TRUE(RunUntil([&] { return guestSession->state() == net::GuestSession::State::Battle; }, pumped));
    guestSession->click("Image18");
    ASSERT_TRUE(RunUntil([&] { return !guestLog.actions.empty(); }, pumped));
    EXPECT_EQ(hostLog.clicks, std::vector<std::string>{"Image18"});
    EXPECT_TRUE(guestLog.ended.empty() && hostLog.ended.empty()) << "both digests agree";
    hostSession->end(net::EndReason::Closed);
    ASSERT_TRUE(RunUntil([&] { return !guestLog.ended.empty(); }, pumped));
    EXPECT_EQ(guestLog.ended[0].cause, net::EndCause::PeerClosed);
  }

  const net::InvitationCode code{{3, 1, 4, 1}};
  // The networks outlive the sessions on them.
  std::optional<desktop::DuelNetwork> qtHost, qtGuest;
  std::optional<net::TcpNetwork> pumpedHost, pumpedGuest;
  HostLog hostLog;
  GuestLog guestLog;
  std::unique_ptr<net::HostSession> hostSession;
  std::unique_ptr<net::GuestSession> guestSession;
};

TEST_F(QtDuelTest, TwoDesktopGamesDuel) {
  host(qtHost.emplace().network());
  join(qtGuest.emplace().network(), "127.0.0.1");
  play(nullptr);
}

TEST_F(QtDuelTest, ADesktopHostTakesAHeadlessGuest) {
  host(qtHost.emplace().network());
  join(pumpedGuest.emplace(), "::1");
  play(&*pumpedGuest);
}

TEST_F(QtDuelTest, AHeadlessHostTakesADesktopGuest) {
  host(pumpedHost.emplace());
  join(qtGuest.emplace().network(), "localhost");
  play(&*pumpedHost);
}

TEST_F(QtDuelTest, AGuestGoneWithoutAWordEndsTheDesktopHostsDuel) {
  host(qtHost.emplace().network());
  join(pumpedGuest.emplace(), "127.0.0.1");
  ASSERT_TRUE(RunUntil([&] { return hostSession->state() == net::HostSession::State::Battle; }, &*pumpedGuest));
  // Gone without a word: its sockets close as a process's end closes them.
  guestSession.reset();
  pumpedGuest.reset();
  ASSERT_TRUE(RunUntil([&] { return !hostLog.ended.empty(); }));
  EXPECT_EQ(hostLog.ended[0].cause, net::EndCause::Dropped);
}

TEST_F(QtDuelTest, APortNobodyListensAtIsTold) {
  std::uint16_t free = 0;
  {
    net::TcpNetwork probe;
    free = probe.listen(0);
  }
  GuestLog log;
  net::GuestSession lonely(qtGuest.emplace().network(), log, net::DuelAddress{"127.0.0.1", free}, net::ShownCode(code),
                           DuelButtons());
  ASSERT_TRUE(RunUntil([&] { return !log.ended.empty(); }));
  EXPECT_EQ(log.ended[0].message, "Не удалось подключиться к сопернику: по этому адресу никто не ждёт соперника.");
}

TEST_F(QtDuelTest, TheAddressesShownLeaveOutLoopbackWhenThereIsMore) {
  const auto addresses = qtHost.emplace().network().localAddresses();
  ASSERT_FALSE(addresses.empty());
  if (addresses.size() > 2) {
    EXPECT_NE(addresses[0], "127.0.0.1");
  }
}

}  // namespace
}  // namespace velloran::testing
