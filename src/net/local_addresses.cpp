// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace velloran::net {

// Sorts the text form of each usable address into an IPv4 and an IPv6 list in one walk over the
// system's interfaces, then joins them with IPv4 in front. A failed query leaves both lists empty,
// so it ends in the same loopback answer as a machine with no other address.
std::vector<std::string> LocalAddresses() {
  std::vector<std::string> v4, v6;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
      // The system may list an interface without an address, so the pointer is tested before its
      // family is read.
      if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
      char text[INET6_ADDRSTRLEN] = {};
      if (a->ifa_addr->sa_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        v4.push_back(text);
      } else if (a->ifa_addr->sa_family == AF_INET6) {
        const in6_addr& address = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr;
        if (IN6_IS_ADDR_LINKLOCAL(&address)) continue;
        ::inet_ntop(AF_INET6, &address, text, sizeof text);
        v6.push_back(text);
      }
    }
    ::freeifaddrs(list);
  }
  if (v4.empty() && v6.empty()) return {"127.0.0.1", "::1"};
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

}  // namespace velloran::net
