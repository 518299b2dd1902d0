// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/local_addresses.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloran::testing {
namespace {

using net::InterfaceAddress;

// Hands made-up interface lists to ReachableAddresses and checks which addresses come back and in
// what order, then runs LocalAddresses on the real machine. At builds the entries: it tries the
// text as IPv4 and keeps the default family, and only when that fails marks the entry V6 and
// parses again, so text that is neither fails the test.
InterfaceAddress At(const char* text, bool up = true) {
  InterfaceAddress a;
  a.up = up;
  if (::inet_pton(AF_INET, text, a.bytes.data()) == 1) return a;
  a.family = InterfaceAddress::Family::V6;
  EXPECT_EQ(::inet_pton(AF_INET6, text, a.bytes.data()), 1) << text;
  return a;
}

TEST(LocalAddressesTest, WhatAPeerMayReachComesFirstIpv4First) {
  const struct {
    const char* name;
    std::vector<InterfaceAddress> interfaces;
    std::vector<std::string> shown;
  } cases[] = {
      {"AHomeMachine",
       {At("127.0.0.1"), At("::1"), At("192.168.1.5"), At("fe80::1c2:3ff:fe04:506"), At("2001:db8:1::5")},
       {"192.168.1.5", "2001:db8:1::5"}},
      {"IPv6BeforeIPv4InTheList",
       {At("2a01:4f8::1"), At("10.0.0.2"), At("fd12:3456::7"), At("203.0.113.9")},
       {"10.0.0.2", "203.0.113.9", "2a01:4f8::1", "fd12:3456::7"}},
      {"NeverLinkLocalMulticastOrUnspecified",
       {At("169.254.10.20"), At("fe80::1"), At("febf::1"), At("ff02::1"), At("::"), At("0.0.0.0"),
        At("::ffff:10.0.0.1"), At("192.0.2.7")},
       {"192.0.2.7"}},
      {"AnInterfaceThatIsDown", {At("192.168.1.5", false), At("192.168.7.7")}, {"192.168.7.7"}},
      {"TheSameAddressOnTwoInterfaces", {At("10.1.1.1"), At("10.1.1.1")}, {"10.1.1.1"}},
      {"OnlyLoopback", {At("::1"), At("127.0.0.1")}, {"127.0.0.1", "::1"}},
      {"OnlyLinkLocal", {At("fe80::1"), At("::1")}, {"::1"}},
      {"Nothing", {}, {"127.0.0.1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(net::ReachableAddresses(c.interfaces), c.shown);
  }
}

TEST(LocalAddressesTest, ThisMachineHasSomewhereToBeReached) {
  const auto addresses = net::LocalAddresses();
  ASSERT_FALSE(addresses.empty());
  // rfind from position 0 can match only at the start, so 0 means a link-local address.
  for (const std::string& a : addresses) EXPECT_NE(a.rfind("fe80:", 0), 0u) << a;
}

}  // namespace
}  // namespace velloran::testing
