// SPDX-License-Identifier: GPL-3.0-or-later
// The port mapping's rules, with stand-ins for the routers: the first to find
// the router maps alone and the other only if it is refused, a router late past
// the answer time counts as none and its mapping is taken back, the lease is
// renewed, and every mapping made is removed at the end. The real protocols against a real router daemon:
// tests/net/router/run.
#include "net/port_mapping.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace velloran::testing {
namespace {

using namespace net;
using namespace std::chrono_literals;
using State = PortMappingStatus::State;

// What a stand-in router did, shared with the test after the stand-in is gone.
struct Log {
  std::atomic<int> finds{0}, maps{0}, removals{0};
  std::atomic<bool> answers{true};  // cleared: the router stops answering
};

struct Router : MappingProtocol {
  Router(std::string n, std::shared_ptr<Log> l, std::chrono::milliseconds f, std::chrono::milliseconds m = 0ms,
         std::string r = "")
      : label(std::move(n)), log(std::move(l)), findDelay(f), mapDelay(m), refusal(std::move(r)) {}
  std::string label;
  std::shared_ptr<Log> log;
  std::chrono::milliseconds findDelay, mapDelay;  // before it answers, deadline or not
  std::string refusal;                            // it refuses the mapping, saying this
  bool mapped = false;

  std::string name() const override { return label; }
  bool find(SteadyTime, std::string&) override {
    ++log->finds;
    std::this_thread::sleep_for(findDelay);
    return true;
  }
  std::optional<Mapping> map(std::uint16_t port, std::chrono::seconds lease, SteadyTime,
                             std::string& problem) override {
    EXPECT_GE(lease, 1s);
    if (log->maps++ == 0) std::this_thread::sleep_for(mapDelay);
    if (!refusal.empty()) problem = refusal;
    if (!refusal.empty() || !log->answers) return std::nullopt;
    mapped = true;
    return Mapping{"198.51.100.7", static_cast<std::uint16_t>(port + 1), "192.168.1.5"};
  }
  void remove(SteadyTime) override {
    if (mapped) ++log->removals;
    mapped = false;
  }
};

std::vector<std::unique_ptr<MappingProtocol>> Routers(std::unique_ptr<MappingProtocol> a,
                                                      std::unique_ptr<MappingProtocol> b = nullptr) {
  std::vector<std::unique_ptr<MappingProtocol>> out;
  out.push_back(std::move(a));
  if (b) out.push_back(std::move(b));
  return out;
}

// Waits, within a bound, for what the threads do in their own time.
template <typename Condition>
bool Eventually(Condition condition) {
  for (int i = 0; i < 500 && !condition(); ++i) std::this_thread::sleep_for(10ms);
  return condition();
}

TEST(PortMappingTest, TheFirstToFindTheRouterMapsAloneAndItsMappingGoesAtTheEnd) {
  auto fast = std::make_shared<Log>(), slow = std::make_shared<Log>();
  {
    PortMapping mapping({47470, 2s, 120s, 1s}, Routers(std::make_unique<Router>("UPnP", fast, 0ms),
                                                       std::make_unique<Router>("NAT-PMP", slow, 100ms)));
    const PortMappingStatus status = mapping.waitForAnswer();
    EXPECT_EQ(status.state, State::Mapped);
    EXPECT_EQ(status.protocol, "UPnP");
    EXPECT_EQ(status.externalAddress, "198.51.100.7");
    EXPECT_EQ(status.externalPort, 47471);
    EXPECT_EQ(status.localAddress, "192.168.1.5");
    EXPECT_EQ(status.localPort, 47470);
    // The other finds the router too but asks for nothing: a router that
    // speaks both keeps one mapping for the port, and its removal would end both.
    EXPECT_TRUE(Eventually([&] { return slow->finds == 1; }));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(slow->maps, 0);
    EXPECT_EQ(fast->removals, 0);
  }
  EXPECT_EQ(fast->removals, 1);
  EXPECT_EQ(slow->removals, 0);
}

TEST(PortMappingTest, ARefusalLetsTheOtherProtocolAsk) {
  auto refusing = std::make_shared<Log>(), other = std::make_shared<Log>();
  PortMapping mapping({47470, 2s, 120s, 1s}, Routers(std::make_unique<Router>("UPnP", refusing, 0ms, 0ms, "refused"),
                                                     std::make_unique<Router>("NAT-PMP", other, 50ms)));
  const PortMappingStatus status = mapping.waitForAnswer();
  EXPECT_EQ(status.state, State::Mapped);
  EXPECT_EQ(status.protocol, "NAT-PMP");
  EXPECT_EQ(refusing->maps, 1);
}

TEST(PortMappingTest, ARouterSilentPastTheAnswerTimeCountsAsNone) {
  auto log = std::make_shared<Log>();
  {
    PortMapping mapping({47470, 100ms, 120s, 2s}, Routers(std::make_unique<Router>("UPnP", log, 0ms, 400ms)));
    EXPECT_EQ(mapping.status().state, State::Asking);
    const PortMappingStatus status = mapping.waitForAnswer();
    EXPECT_EQ(status.state, State::NoRouter);
    // What to forward by hand: this machine's address and the port.
    EXPECT_FALSE(status.localAddress.empty());
    EXPECT_EQ(status.localPort, 47470);
    // Its mapping, when it comes, is not taken but removed.
    EXPECT_TRUE(Eventually([&] { return log->removals == 1; }));
    EXPECT_EQ(mapping.status().state, State::NoRouter);
  }
  EXPECT_EQ(log->removals, 1);
}

TEST(PortMappingTest, RoutersThatRefuseSayWhy) {
  auto a = std::make_shared<Log>(), b = std::make_shared<Log>();
  PortMapping mapping({47470, 2s, 120s, 1s},
                      Routers(std::make_unique<Router>("UPnP", a, 0ms, 0ms, "ConflictInMappingEntry"),
                              std::make_unique<Router>("NAT-PMP", b, 0ms, 0ms, "not authorized")));
  const PortMappingStatus status = mapping.waitForAnswer();
  EXPECT_EQ(status.state, State::NoRouter);
  EXPECT_NE(status.problem.find("UPnP: ConflictInMappingEntry"), std::string::npos);
  EXPECT_NE(status.problem.find("NAT-PMP: not authorized"), std::string::npos);
  EXPECT_EQ(a->removals + b->removals, 0);
}

TEST(PortMappingTest, TheLeaseIsRenewedAndARouterThatStopsLosesTheMapping) {
  auto log = std::make_shared<Log>();
  PortMapping mapping({47470, 2s, 100ms, 1s}, Routers(std::make_unique<Router>("NAT-PMP", log, 0ms)));
  EXPECT_EQ(mapping.waitForAnswer().state, State::Mapped);
  EXPECT_TRUE(Eventually([&] { return log->maps >= 3; }));  // renewed at half the lease
  log->answers = false;
  EXPECT_TRUE(Eventually([&] { return mapping.status().state == State::Lost; }));
  log->answers = true;
  EXPECT_TRUE(Eventually([&] { return mapping.status().state == State::Mapped; }));
}

TEST(PortMappingTest, NoProtocolIsNoRouter) {
  PortMapping mapping({47470, 2s, 120s, 1s}, {});
  EXPECT_EQ(mapping.status().state, State::NoRouter);
}

TEST(PortMappingTest, TheStatusInTheGamesWords) {
  PortMappingStatus s;
  s.localAddress = "192.168.1.5";
  s.localPort = 47470;
  EXPECT_EQ(DescribePortMapping(s), "Спрашиваем роутер, откроет ли он порт…");
  s.state = State::NoRouter;
  EXPECT_EQ(DescribePortMapping(s),
            "Роутер не ответил. Чтобы к вам подключились из интернета, откройте на роутере TCP-порт 47470 на адрес "
            "192.168.1.5.");
  s.problem = "UPnP: ConflictInMappingEntry";
  EXPECT_EQ(DescribePortMapping(s),
            "Роутер не открыл порт (UPnP: ConflictInMappingEntry). Чтобы к вам подключились из интернета, откройте на "
            "роутере TCP-порт 47470 на адрес 192.168.1.5.");
  s = {State::Mapped, "UPnP", "203.0.113.5", 47471, "192.168.1.5", 47470, ""};
  EXPECT_EQ(DescribePortMapping(s),
            "Роутер открыл порт (UPnP): из интернета к вам подключаются по адресу 203.0.113.5:47471.");
  s.state = State::Lost;
  EXPECT_EQ(DescribePortMapping(s),
            "Роутер перестал держать открытый порт. Откройте на нём TCP-порт 47470 на адрес 192.168.1.5.");
}

}  // namespace
}  // namespace velloran::testing
