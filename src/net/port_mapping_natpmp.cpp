// SPDX-License-Identifier: GPL-3.0-or-later
// NAT-PMP through libnatpmp: UDP to the default gateway, which routers that
// speak PCP answer as well. libnatpmp retries on its own schedule; the
// deadline cuts it short.
#include <arpa/inet.h>
#include <natpmp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>

#include "net/port_mapping.h"

namespace velloran::net {
namespace {

using Clock = std::chrono::steady_clock;

std::string Reason(int code) {
  switch (code) {
    case NATPMP_ERR_UNSUPPORTEDVERSION:
      return "unsupported version";
    case NATPMP_ERR_NOTAUTHORIZED:
      return "not authorized";
    case NATPMP_ERR_NETWORKFAILURE:
      return "network failure";
    case NATPMP_ERR_OUTOFRESOURCES:
      return "out of resources";
    default:
      return "error " + std::to_string(code);
  }
}

class NatPmp : public MappingProtocol {
 public:
  ~NatPmp() override {
    if (open_) closenatpmp(&natpmp_);
  }
  std::string name() const override { return "NAT-PMP"; }

  // The router's public address, asked for: the answer that says it is there.
  bool find(SteadyTime deadline, std::string& problem) override {
    if (!external_.empty()) return true;
    if (!open_) {
      // No default route: no router to ask.
      if (initnatpmp(&natpmp_, 0, 0) < 0) return false;
      open_ = true;
    }
    if (sendpublicaddressrequest(&natpmp_) < 0) return false;
    natpmpresp_t response{};
    if (!await(response, deadline, problem)) return false;
    std::array<char, INET_ADDRSTRLEN> text{};
    ::inet_ntop(AF_INET, &response.pnu.publicaddress.addr, text.data(), text.size());
    external_ = text.data();
    return true;
  }

  std::optional<Mapping> map(std::uint16_t port, std::chrono::seconds lease, SteadyTime deadline,
                             std::string& problem) override {
    if (external_.empty()) return std::nullopt;
    const auto seconds = static_cast<std::uint32_t>(lease.count());
    if (sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_TCP, port, mappedPort_ ? mappedPort_ : port, seconds) < 0)
      return std::nullopt;
    natpmpresp_t response{};
    if (!await(response, deadline, problem)) return std::nullopt;
    privatePort_ = port;
    mappedPort_ = response.pnu.newportmapping.mappedpublicport;
    return Mapping{external_, mappedPort_, localAddress()};
  }

  void remove(SteadyTime deadline) override {
    if (!open_ || !mappedPort_) return;
    // A lifetime of 0 and no public port takes the mapping back.
    if (sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_TCP, privatePort_, 0, 0) >= 0) {
      natpmpresp_t response{};
      std::string ignored;
      await(response, deadline, ignored);
    }
    mappedPort_ = 0;
  }

 private:
  // The answer to the request sent, by the deadline.
  bool await(natpmpresp_t& response, SteadyTime deadline, std::string& problem) {
    while (true) {
      const int r = readnatpmpresponseorretry(&natpmp_, &response);
      if (r >= 0) return true;
      if (r != NATPMP_TRYAGAIN) {
        // An answer that refuses is a router; a socket error is none.
        if (r <= NATPMP_ERR_UNSUPPORTEDVERSION) problem = Reason(r);
        return false;
      }
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      timeval retry{};
      getnatpmprequesttimeout(&natpmp_, &retry);
      const auto retryIn = std::chrono::seconds(retry.tv_sec) + std::chrono::microseconds(retry.tv_usec);
      const auto wait = std::clamp(std::chrono::duration_cast<std::chrono::microseconds>(retryIn),
                                   std::chrono::microseconds(0), left);
      // Rounded up, so a wait of a few microseconds is no busy loop.
      pollfd socket{natpmp_.s, POLLIN, 0};
      ::poll(&socket, 1, static_cast<int>((wait.count() + 999) / 1000));
    }
  }

  // The address the gateway is reached from: this machine's on the home network.
  std::string localAddress() const {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (::getsockname(natpmp_.s, reinterpret_cast<sockaddr*>(&local), &size) != 0) return "";
    std::array<char, INET_ADDRSTRLEN> text{};
    ::inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size());
    return text.data();
  }

  natpmp_t natpmp_{};
  bool open_ = false;
  std::string external_;
  std::uint16_t privatePort_ = 0, mappedPort_ = 0;
};

}  // namespace

std::unique_ptr<MappingProtocol> NatPmpProtocol() { return std::make_unique<NatPmp>(); }

}  // namespace velloran::net
