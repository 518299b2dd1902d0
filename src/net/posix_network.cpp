// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/posix_network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "toolkit/error.h"

namespace velloran::net {
namespace {

// A peer closed by this side still drains what comes, so its last words are
// not lost to a reset, but no longer than this.
constexpr tk::Millis kLingerMs = 3000;
// 64u << 10 is 65536 bytes. A peer gets one read of this size per pump; what is left stays in the
// socket, and the next poll reports it again.
constexpr std::size_t kReadSize = 64u << 10;
// Bounds the connections one listening socket takes in a pump, so a burst of them cannot hold up
// the peers already there. The others wait in the system's queue for the next pump.
constexpr int kAcceptsPerPump = 16;

// Serves failed connection attempts and broken connections alike; the exact error text travels
// beside the cause in the Closed event.
tk::CloseCause CauseOf(int error) {
  switch (error) {
    case ECONNREFUSED:
      return tk::CloseCause::Refused;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ENETDOWN:
      return tk::CloseCause::Unreachable;
    case ECONNRESET:
    case EPIPE:
    case ECONNABORTED:
      return tk::CloseCause::Reset;
    default:
      return tk::CloseCause::Other;
  }
}

void NoDelay(int fd) {
  // Frames are whole when they are queued; waiting to fill a segment only adds delay.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

PosixNetwork::PosixNetwork() = default;

// Closes at once, without lingering: bytes still queued are dropped and no Closed event reaches
// the listener. An owner who wants the last words sent pumps while lingering() is true.
PosixNetwork::~PosixNetwork() {
  for (auto& [id, peer] : peers_) release(peer);
  stopListening();
}

// A steady clock, so setting the system time moves neither closeBy nor the wake-up. Times given to
// wakeAt() must be on this same scale.
tk::Millis PosixNetwork::now() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Replaces the socket listened on before, and returns the port really bound: with port 0 the
// system picks a free one. Throws tk::Error with no socket left open.
std::uint16_t PosixNetwork::listen(std::uint16_t port) {
  stopListening();
  // One IPv6 socket that takes IPv4 too; IPv4 alone where the system has no IPv6.
  int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int one = 1, zero = 0;
  if (fd >= 0) {
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    address.sin6_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      // Kept before close(), which may overwrite errno.
      const int error = errno;
      ::close(fd);
      fd = -1;
      // These two errors mean the system has no usable IPv6, and fd at -1 leads into the IPv4
      // branch. Another error, such as a port already taken, is final.
      if (error != EADDRNOTAVAIL && error != EAFNOSUPPORT) throw tk::Error(std::strerror(error));
    }
  }
  if (fd < 0) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw tk::Error(std::strerror(errno));
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      const int error = errno;
      ::close(fd);
      throw tk::Error(std::strerror(error));
    }
  }
  if (::listen(fd, 8) != 0) {
    const int error = errno;
    ::close(fd);
    throw tk::Error(std::strerror(error));
  }
  // Large enough for either family; ss_family then tells which one was bound and where its port
  // lies.
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
  listening_.push_back(fd);
  return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

// Accepted peers have sockets of their own and stay connected.
void PosixNetwork::stopListening() {
  for (int fd : listening_) ::close(fd);
  listening_.clear();
}

// The name is looked up within this call, but the outcome, even a failed lookup, comes as an event
// from a later pump. The caller thus holds the id before it hears anything about it.
tk::PeerId PosixNetwork::connect(const std::string& host, std::uint16_t port) {
  const tk::PeerId id = nextPeer_++;
  Peer& peer = peers_[id];
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  const std::string service = std::to_string(port);
  const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &peer.addresses);
  if (status != 0) {
    // Erasing the entry ends the `peer` reference too; only the id is used from here on.
    peers_.erase(id);
    const bool unknown = status == EAI_NONAME || status == EAI_NODATA || status == EAI_FAIL;
    events_.push_back(
        {Event::Closed, id, {}, unknown ? tk::CloseCause::NotFound : tk::CloseCause::Other, ::gai_strerror(status)});
    return id;
  }
  peer.trying = peer.addresses;
  // May already have erased the peer when every address fails at once, so nothing after it touches
  // `peer`.
  tryNextAddress(id, peer, 0);
  return id;
}

// Goes through the resolved addresses until one connects or is under way. pump() calls it again
// when an attempt fails later, with that attempt's error. When the list runs out the peer is
// erased, so the caller's reference is dead.
void PosixNetwork::tryNextAddress(tk::PeerId id, Peer& peer, int lastError) {
  while (peer.trying) {
    const addrinfo* a = peer.trying;
    // Moved on before the attempt, so a later call resumes at the following address and does not
    // repeat this one.
    peer.trying = peer.trying->ai_next;
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    NoDelay(fd);
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      peer.fd = fd;
      events_.push_back({Event::Connected, id});
      return;
    }
    // The usual case for a non-blocking socket: pump() waits for it to become writable and then
    // reads the result.
    if (errno == EINPROGRESS) {
      peer.fd = fd;
      peer.connecting = true;
      return;
    }
    lastError = errno;
    ::close(fd);
  }
  release(peer);
  peers_.erase(id);
  events_.push_back({Event::Closed, id, {}, CauseOf(lastError), std::strerror(lastError)});
}

// Only queues; pump() does the writing. Bytes given while the connection is still being made wait
// in `out` until it stands. An unknown or closed id is ignored.
void PosixNetwork::send(tk::PeerId id, std::string_view bytes) {
  auto it = peers_.find(id);
  if (it == peers_.end() || it->second.closing) return;
  Peer& peer = it->second;
  if (peer.outStart > 0 && peer.outStart == peer.out.size()) peer.out.clear(), peer.outStart = 0;
  peer.out.append(bytes);
}

void PosixNetwork::close(tk::PeerId id) {
  // Nothing about it is told any more, not even what already came in.
  events_.erase(std::remove_if(events_.begin(), events_.end(), [&](const Event& e) { return e.peer == id; }),
                events_.end());
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& peer = it->second;
  // With no connection there is nobody to send the queue to, so the peer goes at once, without
  // lingering.
  if (peer.connecting || peer.fd < 0) {
    release(peer);
    peers_.erase(it);
    return;
  }
  // From here writeOut() sends what is queued and shuts the sending side, readIn() discards what
  // arrives, and the entry goes when the other side closes or closeBy passes.
  peer.closing = true;
  peer.closeBy = now() + kLingerMs;
}

bool PosixNetwork::lingering() const {
  return std::any_of(peers_.begin(), peers_.end(), [](const auto& p) { return p.second.closing; });
}

// Frees what the peer holds but leaves its entry in peers_; the callers erase that. `trying`
// points into the list owned by `addresses`, so both are cleared together.
void PosixNetwork::release(Peer& peer) {
  if (peer.fd >= 0) ::close(peer.fd);
  peer.fd = -1;
  if (peer.addresses) ::freeaddrinfo(peer.addresses);
  peer.addresses = nullptr;
  peer.trying = nullptr;
}

// Erases the peer, so references to it held by callers are dead afterwards. A peer this side
// closed goes without an event.
void PosixNetwork::drop(tk::PeerId id, tk::CloseCause cause, int error) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  const bool closing = it->second.closing;
  release(it->second);
  peers_.erase(it);
  if (!closing) events_.push_back({Event::Closed, id, {}, cause, error ? std::strerror(error) : ""});
}

void PosixNetwork::writeOut(tk::PeerId id, Peer& peer) {
  while (peer.outStart < peer.out.size()) {
    // MSG_NOSIGNAL turns a write to a broken connection into EPIPE; otherwise SIGPIPE would by
    // default end the process.
    const ssize_t n = ::send(peer.fd, peer.out.data() + peer.outStart, peer.out.size() - peer.outStart, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The socket is full. outStart keeps the place: with 100 bytes queued and 60 taken it stands
      // at 60, and pump() asks poll for POLLOUT to send the other 40.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      return drop(id, CauseOf(errno), errno);
    }
    peer.outStart += static_cast<std::size_t>(n);
  }
  peer.out.clear();
  peer.outStart = 0;
  // Reached with an empty queue as well, which is how a peer closed with nothing to send gets its
  // goodbye. Only the sending half is shut, so reading goes on until the other side ends.
  if (peer.closing && !peer.shutDown) {
    ::shutdown(peer.fd, SHUT_WR);
    peer.shutDown = true;
  }
}

void PosixNetwork::readIn(tk::PeerId id, Peer& peer) {
  char buffer[kReadSize];
  const ssize_t n = ::recv(peer.fd, buffer, sizeof buffer, 0);
  if (n > 0) {
    // Bytes for a closing peer are still read, to empty the socket, but thrown away.
    if (!peer.closing) events_.push_back({Event::Received, id, std::string(buffer, static_cast<std::size_t>(n))});
    return;
  }
  // A read of 0 bytes is the other side's orderly end, not an error.
  if (n == 0) return drop(id, tk::CloseCause::Closed, 0);
  if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return;
  drop(id, CauseOf(errno), errno);
}

// Writes the queues, waits in poll, turns what the sockets report into events, adds the deadlines
// that have passed, delivers, and writes the answers. Listener calls come only from deliver(),
// after the socket loop, so a listener may connect, send or close freely.
bool PosixNetwork::pump(tk::Millis maxWait, int alsoReadable) {
  // What was queued since the last pump goes first.
  for (auto it = peers_.begin(); it != peers_.end();) {
    // The iterator steps on first because writeOut() may erase this peer; erasing from a map
    // leaves iterators to other entries valid.
    const tk::PeerId id = (it++)->first;
    Peer& peer = peers_.at(id);
    if (!peer.connecting && peer.fd >= 0) writeOut(id, peer);
  }
  const tk::Millis start = now();
  // Events already queued, say by a failed connect(), are delivered without waiting.
  tk::Millis timeout = events_.empty() ? std::max<tk::Millis>(maxWait, 0) : 0;
  // The nearest deadline wins: with maxWait 1000, start 1200 and a wake-up at 1500 the wait is
  // 300. One already past gives 0.
  if (wake_) timeout = std::min(timeout, std::max<tk::Millis>(*wake_ - start, 0));
  for (const auto& [id, peer] : peers_)
    if (peer.closing) timeout = std::min(timeout, std::max<tk::Millis>(peer.closeBy - start, 0));

  std::vector<pollfd> fds;
  // Runs parallel to fds. 0 marks an entry that is no peer, since peer ids start at 1.
  std::vector<tk::PeerId> ids;
  if (alsoReadable >= 0) {
    fds.push_back({alsoReadable, POLLIN, 0});
    ids.push_back(0);
  }
  for (int fd : listening_) {
    fds.push_back({fd, POLLIN, 0});
    ids.push_back(0);
  }
  for (const auto& [id, peer] : peers_) {
    // A connection attempt reports its end by becoming writable. For the others POLLOUT is asked
    // only while bytes wait, as an idle socket is nearly always writable and poll would return at
    // once.
    short events = peer.connecting ? POLLOUT : POLLIN;
    if (!peer.connecting && peer.outStart < peer.out.size()) events |= POLLOUT;
    fds.push_back({peer.fd, events, 0});
    ids.push_back(id);
  }
  // The cap keeps the wait within poll's int. When poll fails the loop below is skipped, but the
  // deadlines are still checked.
  const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<tk::Millis>(timeout, 1 << 30)));
  for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i) {
    // alsoReadable only ends the wait; reading it is left to the owner.
    if (!fds[i].revents || fds[i].fd == alsoReadable) continue;
    if (ids[i] == 0) {
      for (int k = 0; k < kAcceptsPerPump; ++k) {
        const int fd = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        NoDelay(fd);
        const tk::PeerId id = nextPeer_++;
        peers_[id].fd = fd;
        events_.push_back({Event::Accepted, id});
      }
      continue;
    }
    auto it = peers_.find(ids[i]);
    if (it == peers_.end()) continue;
    Peer& peer = it->second;
    if (peer.connecting) {
      // Writable says only that the attempt is over; SO_ERROR says how it ended, 0 for connected.
      int error = 0;
      socklen_t size = sizeof error;
      ::getsockopt(peer.fd, SOL_SOCKET, SO_ERROR, &error, &size);
      if (error == 0) {
        peer.connecting = false;
        ::freeaddrinfo(peer.addresses);
        peer.addresses = peer.trying = nullptr;
        events_.push_back({Event::Connected, ids[i]});
      } else {
        ::close(peer.fd);
        peer.fd = -1;
        peer.connecting = false;
        // May erase the peer when no address is left, so the loop goes straight on.
        tryNextAddress(ids[i], peer, error);
      }
      continue;
    }
    // poll reports POLLHUP and POLLERR unasked; reading turns them into an end of stream or an
    // errno.
    if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) readIn(ids[i], peer);
    // readIn() may have dropped the peer, so it is looked up again before writing.
    it = peers_.find(ids[i]);
    if (it != peers_.end() && (fds[i].revents & POLLOUT)) writeOut(ids[i], it->second);
  }
  const tk::Millis after = now();
  for (auto it = peers_.begin(); it != peers_.end();) {
    if (it->second.closing && after >= it->second.closeBy) {
      release(it->second);
      it = peers_.erase(it);
    } else {
      ++it;
    }
  }
  if (wake_ && after >= *wake_) {
    // Cleared before delivery, so the listener can set the next wake-up from within woke().
    wake_.reset();
    events_.push_back({Event::Woke});
  }
  // Taken now because deliver() empties the queue.
  const bool any = !events_.empty();
  deliver();
  // What the listener sent in answer leaves now, not at the next pump.
  for (auto it = peers_.begin(); it != peers_.end();) {
    const tk::PeerId id = (it++)->first;
    Peer& peer = peers_.at(id);
    if (!peer.connecting && peer.fd >= 0 && peer.outStart < peer.out.size()) writeOut(id, peer);
  }
  return any;
}

void PosixNetwork::deliver() {
  while (!events_.empty()) {
    // Taken off the queue before the listener is called: its close() removes events and its
    // connect() may add some, which this same loop then delivers.
    Event e = std::move(events_.front());
    events_.pop_front();
    if (!listener_) continue;
    // A peer this side closed hears nothing more.
    if (e.kind != Event::Woke && e.kind != Event::Closed) {
      // Closed skips this check because its peer has already left peers_, and Woke has no peer.
      auto it = peers_.find(e.peer);
      if (it == peers_.end() || it->second.closing) continue;
    }
    switch (e.kind) {
      case Event::Accepted:
        listener_->accepted(e.peer);
        break;
      case Event::Connected:
        listener_->connected(e.peer);
        break;
      case Event::Received:
        listener_->received(e.peer, e.bytes);
        break;
      case Event::Closed:
        listener_->closed(e.peer, e.cause, e.detail);
        break;
      case Event::Woke:
        listener_->woke();
        break;
    }
  }
}

// Empty while the connection is not yet made, and once the peer is gone.
std::string PosixNetwork::peerAddress(tk::PeerId id) const {
  const auto it = peers_.find(id);
  if (it == peers_.end() || it->second.fd < 0 || it->second.connecting) return {};
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (::getpeername(it->second.fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr;
    // An IPv4 peer on the IPv6 socket is named as IPv4.
    if (IN6_IS_ADDR_V4MAPPED(&v6))
      ::inet_ntop(AF_INET, v6.s6_addr + 12, text, sizeof text);
    else
      ::inet_ntop(AF_INET6, &v6, text, sizeof text);
  }
  return text;
}

std::vector<std::string> PosixNetwork::localAddresses() const {
  std::vector<std::string> v4, v6;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
      // An interface may have no address at all, and one that is down or loopback cannot be
      // reached by another machine.
      if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
      char text[INET6_ADDRSTRLEN] = {};
      if (a->ifa_addr->sa_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        v4.push_back(text);
      } else if (a->ifa_addr->sa_family == AF_INET6) {
        const in6_addr& address = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr;
        // A link-local address needs its interface named; nobody types that.
        if (IN6_IS_ADDR_LINKLOCAL(&address)) continue;
        ::inet_ntop(AF_INET6, &address, text, sizeof text);
        v6.push_back(text);
      }
    }
    ::freeifaddrs(list);
  }
  // Without a network the loopback addresses still let two games on one machine meet.
  if (v4.empty() && v6.empty()) return {"127.0.0.1", "::1"};
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

}  // namespace velloran::net
