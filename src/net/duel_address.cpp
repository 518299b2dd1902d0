// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/duel_address.h"

#include "net/bounds.h"
#include "toolkit/error.h"

namespace velloran::net {
namespace {

// Turns a typed duel address into a host and a port, and back into the text a guest can type.
// Parsing trims the ends, splits off the port at the closing bracket or at a single colon, hands
// it to ParsePort, and checks the host's characters last. Text that fails a step throws tk::Error,
// so no half-read address is returned. Nothing is resolved or connected here.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The host arrives with its brackets already taken off. An empty one, as from ":47470" or "[]", is
// refused here and not earlier.
bool IsHostText(std::string_view host) {
  // Letters, digits and the signs of names and addresses; nothing a resolver
  // would read as something else.
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':' || c == '_' || c == '%';
    if (!ok) return false;
  }
  return !host.empty() && host.size() <= 253;
}

}  // namespace

std::string ShownDuelAddress(const DuelAddress& address) {
  // Without brackets "::1" and 47470 would give "::1:47470", which ParseDuelAddress would read as
  // one bare IPv6 host with the default port.
  const bool ipv6 = address.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

std::uint16_t ParsePort(std::string_view text) {
  text = Trimmed(text);
  unsigned value = 0;
  // Five characters keep the value at 99999 or less, so the sum below cannot overflow before its
  // range check. Leading zeros count too: "000080" is refused.
  if (text.empty() || text.size() > 5) throw tk::Error("Неверный порт: \"" + std::string(text) + "\"");
  for (char c : text) {
    if (c < '0' || c > '9') throw tk::Error("Неверный порт: \"" + std::string(text) + "\"");
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < 1 || value > 65535) throw tk::Error("Неверный порт: \"" + std::string(text) + "\"");
  return static_cast<std::uint16_t>(value);
}

// Just the single digit "0" means any free port; "00" goes on to ParsePort and is refused as below
// 1.
std::uint16_t ParseListenPort(std::string_view text) { return Trimmed(text) == "0" ? 0 : ParsePort(text); }

DuelAddress ParseDuelAddress(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) throw tk::Error("Не указан адрес соперника");
  DuelAddress address{std::string(text), DefaultDuelPort};
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) throw tk::Error("Неверный адрес: \"" + std::string(text) + "\"");
    address.host = std::string(text.substr(1, close - 1));
    const std::string_view after = text.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') throw tk::Error("Неверный адрес: \"" + std::string(text) + "\"");
      address.port = ParsePort(after.substr(1));
    }
  } else if (const std::size_t colon = text.find(':');
             colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
    // One colon parts a name or an IPv4 address from its port; more make an IPv6 address.
    address.host = std::string(text.substr(0, colon));
    // A colon with nothing after it, as in "host:", throws and does not fall back to the default
    // port.
    address.port = ParsePort(text.substr(colon + 1));
  }
  if (!IsHostText(address.host)) throw tk::Error("Неверный адрес: \"" + std::string(text) + "\"");
  return address;
}

}  // namespace velloran::net
