// SPDX-License-Identifier: GPL-3.0-or-later
// UPnP IGD through miniupnpc: the router found by SSDP on the home network,
// then its WANIPConnection service asked over HTTP.
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>

#include <algorithm>
#include <array>

#include "net/port_mapping.h"

namespace velloran::net {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* Description = "Velloran duel";
constexpr int OnlyPermanentLeasesSupported = 725;
// SSDP asks the routers to answer within a second; past that none is coming.
constexpr std::chrono::milliseconds LongestSearch{1000};

std::string Reason(int code) {
  const char* text = strupnperror(code);
  return text ? std::string(text) : "error " + std::to_string(code);
}

class Upnp : public MappingProtocol {
 public:
  ~Upnp() override {
    if (found_) FreeUPNPUrls(&urls_);
  }
  std::string name() const override { return "UPnP"; }

  bool find(SteadyTime deadline, std::string&) override { return found_ || discover(deadline); }

  std::optional<Mapping> map(std::uint16_t port, std::chrono::seconds lease, SteadyTime,
                             std::string& problem) override {
    if (!found_) return std::nullopt;
    const std::string external = std::to_string(mappedPort_ ? mappedPort_ : port);
    const std::string internal = std::to_string(port);
    int result = add(external, internal, permanent_ ? "0" : std::to_string(lease.count()));
    // Old routers take only mappings without an end; removal at the end then matters all the more.
    if (result == OnlyPermanentLeasesSupported && !permanent_) {
      permanent_ = true;
      result = add(external, internal, "0");
    }
    if (result != UPNPCOMMAND_SUCCESS) {
      problem = Reason(result);
      return std::nullopt;
    }
    mappedPort_ = static_cast<std::uint16_t>(std::stoi(external));
    std::array<char, 64> address{};
    if (UPNP_GetExternalIPAddress(urls_.controlURL, data_.first.servicetype, address.data()) != UPNPCOMMAND_SUCCESS)
      address[0] = '\0';
    return Mapping{address.data(), mappedPort_, lanAddress_.data()};
  }

  void remove(SteadyTime) override {
    if (!found_ || !mappedPort_) return;
    UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, std::to_string(mappedPort_).c_str(), "TCP",
                           nullptr);
    mappedPort_ = 0;
  }

 private:
  bool discover(SteadyTime deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    const auto delay = std::min(left, LongestSearch);
    int error = 0;
    const char* const types[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                 "urn:schemas-upnp-org:service:WANIPConnection:1", nullptr};
    UPNPDev* devices = upnpDiscoverDevices(types, static_cast<int>(delay.count()), nullptr, nullptr,
                                           UPNP_LOCAL_PORT_ANY, 0, 2, &error, 0);
    if (!devices) return false;
    const int igd = UPNP_GetValidIGD(devices, &urls_, &data_, lanAddress_.data(), static_cast<int>(lanAddress_.size()));
    freeUPNPDevlist(devices);
    // 1: connected; 2: a gateway that says it is not, worth a try; anything else is no gateway.
    if (igd == 1 || igd == 2) {
      found_ = true;
      return true;
    }
    if (igd != 0) FreeUPNPUrls(&urls_);
    return false;
  }

  int add(const std::string& external, const std::string& internal, const std::string& lease) {
    return UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, external.c_str(), internal.c_str(),
                               lanAddress_.data(), Description, "TCP", nullptr, lease.c_str());
  }

  bool found_ = false;
  bool permanent_ = false;
  std::uint16_t mappedPort_ = 0;
  UPNPUrls urls_{};
  IGDdatas data_{};
  std::array<char, 64> lanAddress_{};
};

}  // namespace

std::unique_ptr<MappingProtocol> UpnpProtocol() { return std::make_unique<Upnp>(); }

}  // namespace velloran::net
