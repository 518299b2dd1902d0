// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host asks the home router to open its port: UPnP IGD (miniupnpc) and
// NAT-PMP (libnatpmp; routers that speak PCP answer it too) look for the router
// at once, and the first to find it asks for the mapping; the other asks only
// if that one is refused (a router that speaks both keeps one mapping for the
// port, which two would share and one would take away). The lease is short and renewed while the mapping
// lives, so a killed game's mapping runs out by itself; the mapping is removed
// when the object goes. Nothing here blocks its caller: the routers are asked
// on threads of their own, and status() says where things stand. A router that
// has not answered within two seconds is taken as none, and the status then
// says what to forward by hand.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velloran::net {

struct PortMappingStatus {
  enum class State {
    Asking,    // no router has answered yet
    Mapped,    // the router forwards externalAddress:externalPort to this machine
    NoRouter,  // none answered in time, or every one refused
    Lost,      // a mapping was made, but the router stopped renewing it
  };
  State state = State::Asking;
  std::string protocol;  // "UPnP" or "NAT-PMP", once mapped
  std::string externalAddress;
  std::uint16_t externalPort = 0;
  // What to forward by hand where no router does: this machine's address on
  // the home network and the port the duel listens at.
  std::string localAddress;
  std::uint16_t localPort = 0;
  std::string problem;  // a router that answered but refused, in its own words
};

// The status in the game's words, for the "Сетевой бой" window.
std::string DescribePortMapping(const PortMappingStatus& status);

using SteadyTime = std::chrono::steady_clock::time_point;

// One way of asking a router. Each is used from one thread at a time, and
// gives up by the deadline it is handed as well as it can.
class MappingProtocol {
 public:
  virtual ~MappingProtocol() = default;
  virtual std::string name() const = 0;
  struct Mapping {
    std::string externalAddress;
    std::uint16_t externalPort = 0;
    std::string localAddress;  // empty: not known
  };
  // Looks for the router; false when none answered by the deadline, or one
  // answered only to refuse (saying why in `problem`).
  virtual bool find(SteadyTime deadline, std::string& problem) = 0;
  // Once found: maps the TCP port (to the same external port where the router
  // lets it), or renews the mapping made before. Nothing when the router did
  // not answer or refused; a refusal says why in `problem`.
  virtual std::optional<Mapping> map(std::uint16_t port, std::chrono::seconds lease, SteadyTime deadline,
                                     std::string& problem) = 0;
  // Removes the mapping made, if any.
  virtual void remove(SteadyTime deadline) = 0;
};

std::unique_ptr<MappingProtocol> UpnpProtocol();
std::unique_ptr<MappingProtocol> NatPmpProtocol();

class PortMapping {
 public:
  struct Settings {
    std::uint16_t port = 0;
    std::chrono::milliseconds answerTime{2000};
    // Renewed at half; the routers count it in whole seconds.
    std::chrono::milliseconds lease{120000};
    // How long the end waits for the router to take the mapping back.
    std::chrono::milliseconds removalTime{1000};
  };
  // Asks with UPnP IGD and NAT-PMP.
  explicit PortMapping(const Settings& settings);
  PortMapping(const Settings& settings, std::vector<std::unique_ptr<MappingProtocol>> protocols);
  // Removes the mapping, waiting for the router at most removalTime.
  ~PortMapping();
  PortMapping(const PortMapping&) = delete;
  PortMapping& operator=(const PortMapping&) = delete;

  PortMappingStatus status() const;
  // Blocks until the state is no longer Asking (at most the answer time): for
  // the driver and the tests.
  PortMappingStatus waitForAnswer() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::vector<std::thread> threads_;
};

}  // namespace velloran::net
