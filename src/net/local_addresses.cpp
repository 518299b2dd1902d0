// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

namespace velloran::net {
namespace {

using Family = InterfaceAddress::Family;

enum class Reach { Loopback, Never, Global, Site };

Reach ReachOf(const InterfaceAddress& a) {
  const auto& b = a.bytes;
  if (a.family == Family::V4) {
    if (b[0] == 127) return Reach::Loopback;
    if (b[0] == 0 || (b[0] == 169 && b[1] == 254) || b[0] >= 224) return Reach::Never;
    return Reach::Global;
  }
  const bool zeroPrefix = std::all_of(b.begin(), b.begin() + 15, [](std::uint8_t x) { return x == 0; });
  if (zeroPrefix && b[15] == 1) return Reach::Loopback;
  if (zeroPrefix && b[15] == 0) return Reach::Never;
  const bool mapped =
      std::all_of(b.begin(), b.begin() + 10, [](std::uint8_t x) { return x == 0; }) && b[10] == 0xFF && b[11] == 0xFF;
  if (mapped || b[0] == 0xFF || (b[0] == 0xFE && (b[1] & 0xC0) == 0x80)) return Reach::Never;
  if ((b[0] & 0xFE) == 0xFC) return Reach::Site;  // unique local, fc00::/7
  return Reach::Global;
}

std::string Text(const InterfaceAddress& a) {
  char text[INET6_ADDRSTRLEN] = {};
  ::inet_ntop(a.family == Family::V4 ? AF_INET : AF_INET6, a.bytes.data(), text, sizeof text);
  return text;
}

}  // namespace

std::vector<std::string> ReachableAddresses(const std::vector<InterfaceAddress>& addresses) {
  // In the order shown: IPv4, global IPv6, site-local IPv6; loopback last of all.
  std::vector<std::string> groups[4];
  for (const InterfaceAddress& a : addresses) {
    if (!a.up) continue;
    const Reach reach = ReachOf(a);
    if (reach == Reach::Never) continue;
    std::size_t group = a.family == Family::V4 ? 0 : reach == Reach::Global ? 1 : 2;
    if (reach == Reach::Loopback) group = 3;
    const std::string text = Text(a);
    auto& list = groups[group];
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
  }
  std::vector<std::string> out;
  for (std::size_t g = 0; g < 3; ++g) out.insert(out.end(), groups[g].begin(), groups[g].end());
  if (!out.empty()) return out;
  if (groups[3].empty()) return {"127.0.0.1"};
  std::stable_partition(groups[3].begin(), groups[3].end(),
                        [](const std::string& text) { return text.find(':') == std::string::npos; });
  return groups[3];
}

std::vector<std::string> LocalAddresses() {
  std::vector<InterfaceAddress> addresses;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
      if (!i->ifa_addr) continue;
      InterfaceAddress a;
      a.up = (i->ifa_flags & IFF_UP) != 0;
      if (i->ifa_addr->sa_family == AF_INET) {
        a.family = Family::V4;
        std::memcpy(a.bytes.data(), &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, 4);
      } else if (i->ifa_addr->sa_family == AF_INET6) {
        a.family = Family::V6;
        std::memcpy(a.bytes.data(), &reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr, 16);
      } else {
        continue;
      }
      addresses.push_back(a);
    }
    ::freeifaddrs(list);
  }
  return ReachableAddresses(addresses);
}

}  // namespace velloran::net
