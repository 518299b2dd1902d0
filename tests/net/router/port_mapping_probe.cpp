// SPDX-License-Identifier: GPL-3.0-or-later
// The host's side of the router test: listens at a port, asks the router to
// map it, prints what it got, answers one connection through the mapping, and
// removes the mapping at the end. Every wait is bounded.
// Usage: port_mapping_probe PORT upnp|natpmp|both
// Prints "mapped PROTOCOL ADDRESS PORT" or "no-router ADDRESS PORT", the
// status in the game's words, then "served LINE" and "removed".
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/port_mapping.h"

using namespace velloran::net;
using Clock = std::chrono::steady_clock;

namespace {

int Listen(std::uint16_t port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 1) != 0) {
    std::perror("listen");
    std::exit(2);
  }
  return s;
}

bool Readable(int s, int ms) {
  pollfd p{s, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

// One line from one peer, who gets it back with the host's name before it.
void Serve(int listening) {
  if (!Readable(listening, 10000)) {
    std::printf("nobody came\n");
    return;
  }
  const int peer = ::accept(listening, nullptr, nullptr);
  char line[256] = {};
  ssize_t got = 0;
  if (peer >= 0 && Readable(peer, 5000)) got = ::read(peer, line, sizeof line - 1);
  if (got > 0) {
    const std::string answer = "velloran: " + std::string(line, static_cast<std::size_t>(got));
    (void)!::write(peer, answer.data(), answer.size());
    line[std::strcspn(line, "\r\n")] = '\0';
    std::printf("served %s\n", line);
  }
  if (peer >= 0) ::close(peer);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: port_mapping_probe PORT upnp|natpmp|both\n");
    return 2;
  }
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
  const std::string which = argv[2];
  const int listening = Listen(port);
  std::vector<std::unique_ptr<MappingProtocol>> protocols;
  if (which != "natpmp") protocols.push_back(UpnpProtocol());
  if (which != "upnp") protocols.push_back(NatPmpProtocol());
  const auto start = Clock::now();
  {
    PortMapping mapping({port}, std::move(protocols));
    const PortMappingStatus status = mapping.waitForAnswer();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    if (status.state == PortMappingStatus::State::Mapped)
      std::printf("mapped %s %s %u\n", status.protocol.c_str(), status.externalAddress.c_str(), status.externalPort);
    else
      std::printf("no-router %s %u\n", status.localAddress.c_str(), status.localPort);
    std::printf("answered in %lld ms: %s\n", static_cast<long long>(ms), DescribePortMapping(status).c_str());
    std::fflush(stdout);
    if (status.state == PortMappingStatus::State::Mapped) Serve(listening);
  }
  std::printf("removed\n");
  ::close(listening);
  return 0;
}
