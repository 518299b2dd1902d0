// SPDX-License-Identifier: GPL-3.0-or-later
// The duel's key exchange and encrypted channel on loopback, between two
// processes as two games would be: the host in a child, the guest here, over
// plain TCP sockets. The exchange is timed from the connection to the host's
// proof taken; an action's round trip is a click frame to the host and the
// action frame back, once through the channel and once in the clear.
// Prints figures; asserts nothing.
// Usage: secure_duel [ROUND_TRIPS [EXCHANGES]]
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "net/messages.h"
#include "net/pake.h"
#include "net/secure_channel.h"
#include "net/wire.h"

using namespace velloran;
using Clock = std::chrono::steady_clock;

namespace {

const net::InvitationCode kCode{{1, 2, 3, 4}};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) std::_Exit(3);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string ReadExactly(int fd, std::size_t size) {
  std::string out(size, '\0');
  for (std::size_t at = 0; at < size;) {
    const ssize_t n = ::read(fd, out.data() + at, size - at);
    if (n <= 0) std::_Exit(4);
    at += static_cast<std::size_t>(n);
  }
  return out;
}

// The exchange's messages with a two-byte length before them: the duel carries
// them in frames of its own.
void SendMessage(int fd, std::string_view message) {
  const char length[2] = {static_cast<char>(message.size() >> 8), static_cast<char>(message.size() & 0xFF)};
  WriteAll(fd, std::string(length, 2) + std::string(message));
}
std::string ReadMessage(int fd) {
  const std::string length = ReadExactly(fd, 2);
  return ReadExactly(fd,
                     (std::size_t{static_cast<unsigned char>(length[0])} << 8) | static_cast<unsigned char>(length[1]));
}

// Reads until one whole frame has come, through the channel or not.
net::Frame ReadFrame(int fd, net::SecureChannel* channel, net::FrameReader& reader) {
  char buffer[65536];
  while (true) {
    if (auto frame = reader.next()) return *frame;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) std::_Exit(0);  // the guest is gone
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    reader.feed(channel ? channel->open(bytes) : std::string(bytes));
  }
}

std::string Sealed(net::SecureChannel* channel, const std::string& frame) {
  return channel ? channel->seal(frame) : frame;
}

void NoDelay(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// One connection: the exchange when asked for (the first byte says), then a
// numbered action for every click until the guest goes.
void Serve(int fd) {
  NoDelay(fd);
  const bool secure = ReadExactly(fd, 1) == "s";
  std::unique_ptr<net::SecureChannel> channel;
  if (secure) {
    net::HostExchange exchange(kCode, "host");
    SendMessage(fd, exchange.takeOffer(ReadMessage(fd)));
    auto confirmed = exchange.takeProof(ReadMessage(fd));
    channel = std::make_unique<net::SecureChannel>(confirmed.keys);
    WriteAll(fd,
             channel->seal(net::EncodeFrame(net::MessageType::HeroName, std::string("\x00\x40", 2) + confirmed.proof)));
  }
  net::FrameReader reader;
  int actions = 0;
  while (true) {
    ReadFrame(fd, channel.get(), reader);
    // The host answers a click with the action, numbered, and its digest.
    net::Action action;
    action.sequence = static_cast<std::uint32_t>(++actions);
    action.button = "Image18";
    WriteAll(fd, Sealed(channel.get(), net::Encode(action)));
  }
}

int Connect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::_Exit(5);
  NoDelay(fd);
  return fd;
}

// The guest's exchange on a new connection; the channel it opens.
std::unique_ptr<net::SecureChannel> Exchange(int fd, net::FrameReader& reader) {
  WriteAll(fd, "s");
  net::GuestExchange exchange(kCode, "guest");
  SendMessage(fd, exchange.offer());
  auto answered = exchange.takeAnswer(ReadMessage(fd));
  SendMessage(fd, answered.proof);
  auto channel = std::make_unique<net::SecureChannel>(answered.keys);
  const net::Frame proof = ReadFrame(fd, channel.get(), reader);
  exchange.confirm(std::string_view(proof.payload).substr(2));
  return channel;
}

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
  std::vector<double> times;
  void print(const char* what, const char* goal) {
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) {
      return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
    };
    double sum = 0;
    for (double t : times) sum += t;
    std::printf("%s, %zu times:\n  median %.3f ms   mean %.3f ms   90%% %.3f ms   99%% %.3f ms   worst %.3f ms   %s\n",
                what, times.size(), at(0.5), sum / static_cast<double>(times.size()), at(0.9), at(0.99), times.back(),
                goal);
  }
};

// Round trips of an action on one connection; the bytes each way per action.
Figures RoundTrips(std::uint16_t port, bool secure, int trips, std::size_t& up, std::size_t& down) {
  const int fd = Connect(port);
  net::FrameReader reader;
  std::unique_ptr<net::SecureChannel> channel;
  if (secure) {
    channel = Exchange(fd, reader);
  } else {
    WriteAll(fd, "p");
  }
  Figures f;
  const std::string click = net::EncodeFrame(net::MessageType::Click, std::string("\x00\x07Image18", 9));
  for (int i = 0; i < trips; ++i) {
    const auto start = Clock::now();
    const std::string sent = Sealed(channel.get(), click);
    WriteAll(fd, sent);
    const net::Frame line = ReadFrame(fd, channel.get(), reader);
    f.times.push_back(Millis(Clock::now() - start));
    up = sent.size();
    down = net::FrameHeaderSize + line.payload.size() + (secure ? net::RecordHeaderBytes + net::RecordTagBytes : 0);
  }
  ::close(fd);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int trips = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  const int exchanges = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listening, 16) != 0 ||
      ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return 1;
  const std::uint16_t port = ntohs(address.sin_port);
  const pid_t child = ::fork();
  if (child == 0) {
    // One connection at a time, as the guest makes them; each served in a child of its own.
    while (true) {
      const int fd = ::accept(listening, nullptr, nullptr);
      if (fd < 0) std::_Exit(0);
      if (::fork() == 0) {
        Serve(fd);
        std::_Exit(0);
      }
      ::close(fd);
      while (::waitpid(-1, nullptr, WNOHANG) > 0) {
      }
    }
  }
  ::close(listening);

  // The exchange alone, in this process: what the computing costs.
  Figures computing;
  std::size_t offerBytes = 0, answerBytes = 0;
  for (int i = 0; i < exchanges; ++i) {
    const auto start = Clock::now();
    net::GuestExchange guest(kCode, "guest");
    net::HostExchange host(kCode, "host");
    const std::string answer = host.takeOffer(guest.offer());
    const auto answered = guest.takeAnswer(answer);
    guest.confirm(host.takeProof(answered.proof).proof);
    computing.times.push_back(Millis(Clock::now() - start));
    offerBytes = guest.offer().size();
    answerBytes = answer.size();
  }
  // The exchange on loopback: connection, four messages, the host's proof in the channel.
  Figures exchange;
  for (int i = 0; i < exchanges; ++i) {
    const auto start = Clock::now();
    const int fd = Connect(port);
    net::FrameReader reader;
    Exchange(fd, reader);
    exchange.times.push_back(Millis(Clock::now() - start));
    ::close(fd);
  }
  std::size_t plainUp = 0, plainDown = 0, secureUp = 0, secureDown = 0;
  Figures plain = RoundTrips(port, false, trips, plainUp, plainDown);
  Figures secure = RoundTrips(port, true, trips, secureUp, secureDown);
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);

  computing.print("the key exchange's computing, both sides in one process", "");
  exchange.print("the key exchange on loopback, from the connection to the host's proof", "(goal: at most 50 ms)");
  plain.print("an action's round trip on loopback in the clear, as today", "");
  secure.print("an action's round trip on loopback through the encrypted channel", "(goal: at most 5 ms)");
  std::printf("bytes per action: %zu up and %zu down in the clear, %zu up and %zu down encrypted\n", plainUp, plainDown,
              secureUp, secureDown);
  std::printf("each record adds %zu bytes (a %zu-byte header and a %zu-byte tag) and carries at most %zu KiB\n",
              net::RecordHeaderBytes + net::RecordTagBytes, net::RecordHeaderBytes, net::RecordTagBytes,
              net::MaxRecordPlainBytes >> 10);
  std::printf("the exchange's messages: offer %zu, answer %zu, each proof %zu bytes (with 5 and 4 bytes of data)\n",
              offerBytes, answerBytes, net::ProofBytes);
  return 0;
}
