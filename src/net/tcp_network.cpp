// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/tcp_network.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <asio/connect.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/v6_only.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

#include "net/bounds.h"
#include "net/local_addresses.h"
#include "toolkit/error.h"

namespace velloran::net {
namespace {

using tcp = asio::ip::tcp;
using SteadyMillis = std::chrono::milliseconds;

constexpr std::size_t kReadSize = 64u << 10;
// Bytes waiting for the game beyond this stop the reading until it takes them,
// so a peer that sends faster than the game reads fills the kernel's buffers,
// not the game's memory. Above the largest frame, so a frame is never held up.
constexpr std::size_t kMostWaiting = 16u << 20;
constexpr int kBacklog = 8;
// A listening socket that cannot take a newcomer (no descriptors left) tries again after this.
constexpr SteadyMillis kAcceptPause{100};

// The numeric address, an IPv4 peer on the IPv6 socket as IPv4.
std::string AddressOf(const tcp::endpoint& endpoint) {
  asio::ip::address address = endpoint.address();
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  return address.to_string();
}

}  // namespace

tk::CloseCause CloseCauseOf(const std::error_code& error) {
  if (error == asio::error::eof) return tk::CloseCause::Closed;
  // Any failed lookup: to the player the name is not found, whether or not a name server answered.
  if (error == asio::error::host_not_found || error == asio::error::host_not_found_try_again ||
      error == asio::error::no_data || error == asio::error::no_recovery)
    return tk::CloseCause::NotFound;
  if (error == asio::error::connection_refused) return tk::CloseCause::Refused;
  if (error == asio::error::network_unreachable || error == asio::error::host_unreachable ||
      error == asio::error::timed_out || error == asio::error::network_down)
    return tk::CloseCause::Unreachable;
  if (error == asio::error::connection_reset || error == asio::error::broken_pipe ||
      error == asio::error::connection_aborted)
    return tk::CloseCause::Reset;
  return tk::CloseCause::Other;
}

// The network's own thread: every socket, the resolver and the wake-up timer
// live here and are touched only by handlers on it. The game's calls reach it
// as work posted to one strand, in the order they were made; what it has for
// the game goes into the queue, and the ready descriptor is signalled when the
// queue stops being empty.
class TcpNetwork::Engine {
 public:
  using Listened = std::variant<std::uint16_t, std::string>;

  Engine(int readyFd, std::atomic<tk::PeerId>& nextPeer)
      : strand_(asio::make_strand(io_)),
        work_(asio::make_work_guard(io_)),
        wake_(io_),
        acceptPause_(io_),
        readyFd_(readyFd),
        nextPeer_(nextPeer) {
    thread_ = std::thread([this] { run(); });
  }

  ~Engine() {
    goodbye();
    io_.stop();
    thread_.join();
  }

  // Moves what waits into `into`.
  void take(std::deque<Event>& into) {
    std::uint64_t count = 0;
    while (::read(readyFd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    bool resume = false;
    {
      const std::lock_guard lock(mutex_);
      for (Event& e : events_) into.push_back(std::move(e));
      events_.clear();
      waitingBytes_ = 0;
      resume = std::exchange(held_, false);
    }
    if (resume) post([this] { readHeld(); });
  }

  template <class Work>
  void post(Work work) {
    asio::post(strand_, std::move(work));
  }

  Listened listen(std::uint16_t port) {
    std::promise<Listened> done;
    std::future<Listened> result = done.get_future();
    post([this, port, &done] {
      try {
        done.set_value(openListener(port));
      } catch (...) {
        done.set_exception(std::current_exception());
      }
    });
    return result.get();
  }

  void stopListening() {
    for (auto& acceptor : acceptors_) {
      asio::error_code ignored;
      acceptor->close(ignored);
    }
    acceptors_.clear();
    acceptPause_.cancel();
  }

  void connect(tk::PeerId id, const std::string& host, std::uint16_t port) {
    auto c = std::make_shared<Connection>(tcp::socket(io_));
    peers_[id] = c;
    // An address needs no lookup, and so never waits behind a slow one.
    asio::error_code notAnAddress;
    const asio::ip::address address = asio::ip::make_address(host, notAnAddress);
    if (!notAnAddress) return connectTo(id, c, {tcp::endpoint(address, port)});
    // A name is looked up on Asio's own resolver thread, so a slow name server holds up nothing else.
    c->resolver.async_resolve(host, std::to_string(port), tcp::resolver::numeric_service,
                              [this, id, c](const asio::error_code& error, const tcp::resolver::results_type& found) {
                                if (c->gone) return;
                                if (error) return lost(id, *c, error);
                                std::vector<tcp::endpoint> endpoints;
                                for (const auto& entry : found) endpoints.push_back(entry.endpoint());
                                connectTo(id, c, endpoints);
                              });
  }

  void send(tk::PeerId id, std::string bytes) {
    const auto it = peers_.find(id);
    if (it == peers_.end() || it->second->closing) return;
    std::string& queued = it->second->queued;
    if (queued.empty())
      queued = std::move(bytes);
    else
      queued.append(bytes);
    flush(id, it->second);
  }

  void close(tk::PeerId id) {
    const auto it = peers_.find(id);
    if (it == peers_.end()) return;
    const std::shared_ptr<Connection> c = it->second;
    if (!c->open) return release(id, *c);
    c->closing = true;
    c->linger.expires_after(SteadyMillis(LingerMs));
    c->linger.async_wait([this, id, c](const asio::error_code& error) {
      if (!error && !c->gone) release(id, *c);
    });
    flush(id, c);
  }

  void wakeAt(tk::Millis when, std::uint64_t wake) {
    wake_.expires_at(std::chrono::steady_clock::time_point(SteadyMillis(when)));
    wake_.async_wait([this, wake](const asio::error_code& error) {
      if (!error) push({Event::Woke, 0, {}, tk::CloseCause::Closed, {}, wake});
    });
  }

 private:
  struct Connection {
    explicit Connection(tcp::socket s)
        : socket(std::move(s)), resolver(socket.get_executor()), linger(socket.get_executor()) {}
    tcp::socket socket;
    tcp::resolver resolver;
    asio::steady_timer linger;
    std::string queued, writing;
    std::array<char, kReadSize> buffer{};
    bool open = false;     // connected, reading
    bool closing = false;  // closed by the game: what is queued goes, nothing comes
    bool writingNow = false, shutDown = false;
    bool gone = false;  // released; its handlers do nothing more
  };

  void run() {
    // A handler that throws (memory ran out) loses that one event, not the network.
    for (;;) {
      try {
        io_.run();
        return;
      } catch (const std::exception&) {
      }
    }
  }

  // True when the reading is to wait for the game to take what waits.
  bool push(Event event) {
    bool wasEmpty = false, full = false;
    {
      const std::lock_guard lock(mutex_);
      wasEmpty = events_.empty();
      waitingBytes_ += event.bytes.size();
      full = waitingBytes_ > kMostWaiting;
      if (full) held_ = true;
      events_.push_back(std::move(event));
    }
    if (wasEmpty) {
      const std::uint64_t one = 1;
      while (::write(readyFd_, &one, sizeof one) < 0 && errno == EINTR) {
      }
    }
    return full;
  }

  Listened openListener(std::uint16_t port) {
    stopListening();
    auto acceptor = std::make_shared<tcp::acceptor>(io_);
    asio::error_code error;
    // One IPv6 socket that takes IPv4 too; IPv4 alone where the system has no IPv6.
    acceptor->open(tcp::v6(), error);
    if (!error) {
      asio::error_code ignored;
      acceptor->set_option(tcp::acceptor::reuse_address(true), ignored);
      acceptor->set_option(asio::ip::v6_only(false), ignored);
      acceptor->bind(tcp::endpoint(tcp::v6(), port), error);
      if (error) {
        acceptor->close(ignored);
        if (error != std::errc::address_not_available && error != asio::error::address_family_not_supported)
          return error.message();
      }
    }
    if (!acceptor->is_open()) {
      acceptor->open(tcp::v4(), error);
      if (error) return error.message();
      asio::error_code ignored;
      acceptor->set_option(tcp::acceptor::reuse_address(true), ignored);
      acceptor->bind(tcp::endpoint(tcp::v4(), port), error);
      if (error) return error.message();
    }
    acceptor->listen(kBacklog, error);
    if (error) return error.message();
    const tcp::endpoint bound = acceptor->local_endpoint(error);
    if (error) return error.message();
    acceptors_.push_back(acceptor);
    accept(acceptor);
    return bound.port();
  }

  void accept(const std::shared_ptr<tcp::acceptor>& acceptor) {
    acceptor->async_accept([this, acceptor](const asio::error_code& error, tcp::socket socket) {
      if (!acceptor->is_open()) return;
      if (error) {
        acceptPause_.expires_after(kAcceptPause);
        acceptPause_.async_wait([this, acceptor](const asio::error_code& e) {
          if (!e) accept(acceptor);
        });
        return;
      }
      asio::error_code ignored;
      const tcp::endpoint from = socket.remote_endpoint(ignored);
      const tk::PeerId id = nextPeer_++;
      auto c = std::make_shared<Connection>(std::move(socket));
      peers_[id] = c;
      push({Event::Accepted, id, AddressOf(from)});
      opened(id, c);
      accept(acceptor);
    });
  }

  // Tries each address in turn (the operation keeps its own copy of them).
  void connectTo(tk::PeerId id, const std::shared_ptr<Connection>& c, const std::vector<tcp::endpoint>& addresses) {
    asio::async_connect(c->socket, addresses, [this, id, c](const asio::error_code& error, const tcp::endpoint& to) {
      if (c->gone) return;
      if (error) return lost(id, *c, error);
      push({Event::Connected, id, AddressOf(to)});
      opened(id, c);
    });
  }

  void opened(tk::PeerId id, const std::shared_ptr<Connection>& c) {
    c->open = true;
    // Frames are whole when they are queued; waiting to fill a segment only adds delay.
    asio::error_code ignored;
    c->socket.set_option(tcp::no_delay(true), ignored);
    read(id, c);
    flush(id, c);
  }

  void read(tk::PeerId id, const std::shared_ptr<Connection>& c) {
    c->socket.async_read_some(asio::buffer(c->buffer), [this, id, c](const asio::error_code& error, std::size_t n) {
      if (c->gone) return;
      if (error) return lost(id, *c, error);
      if (!c->closing && push({Event::Received, id, std::string(c->buffer.data(), n)})) {
        heldPeers_.emplace_back(id, c);
        return;
      }
      read(id, c);
    });
  }

  void readHeld() {
    for (auto& [id, c] : std::exchange(heldPeers_, {}))
      if (!c->gone) read(id, c);
  }

  void flush(tk::PeerId id, const std::shared_ptr<Connection>& c) {
    if (!c->open || c->writingNow) return;
    if (c->queued.empty()) {
      if (c->closing && !c->shutDown) {
        asio::error_code ignored;
        c->socket.shutdown(tcp::socket::shutdown_send, ignored);
        c->shutDown = true;
      }
      return;
    }
    c->writing.swap(c->queued);
    c->queued.clear();
    c->writingNow = true;
    asio::async_write(c->socket, asio::buffer(c->writing), [this, id, c](const asio::error_code& error, std::size_t) {
      c->writingNow = false;
      c->writing.clear();
      if (c->gone) return;
      if (error) return lost(id, *c, error);
      flush(id, c);
    });
  }

  // The connection ended on its own: the game hears why, unless it closed it
  // itself, when this ends its goodbye.
  void lost(tk::PeerId id, Connection& c, const asio::error_code& error) {
    if (error == asio::error::operation_aborted) return;
    const bool told = c.closing;
    release(id, c);
    if (!told) push({Event::Closed, id, {}, CloseCauseOf(error), error == asio::error::eof ? "" : error.message()});
  }

  void release(tk::PeerId id, Connection& c) {
    c.gone = true;
    asio::error_code ignored;
    c.resolver.cancel();
    c.linger.cancel();
    c.socket.close(ignored);
    peers_.erase(id);
    if (goodbye_ && peers_.empty()) {
      const std::lock_guard lock(mutex_);
      goneAll_ = true;
      allGone_.notify_all();
    }
  }

  // Every peer closed as close() closes one; back when all are gone or GoodbyeMs has passed.
  void goodbye() {
    post([this] {
      stopListening();
      wake_.cancel();
      readHeld();
      goodbye_ = true;
      std::vector<tk::PeerId> ids;
      for (const auto& [id, c] : peers_)
        if (!c->closing) ids.push_back(id);
      for (tk::PeerId id : ids) close(id);
      if (peers_.empty()) {
        const std::lock_guard lock(mutex_);
        goneAll_ = true;
        allGone_.notify_all();
      }
    });
    std::unique_lock lock(mutex_);
    allGone_.wait_for(lock, SteadyMillis(GoodbyeMs), [this] { return goneAll_; });
  }

  asio::io_context io_;
  asio::strand<asio::io_context::executor_type> strand_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  asio::steady_timer wake_;
  asio::steady_timer acceptPause_;
  std::vector<std::shared_ptr<tcp::acceptor>> acceptors_;
  std::map<tk::PeerId, std::shared_ptr<Connection>> peers_;
  std::vector<std::pair<tk::PeerId, std::shared_ptr<Connection>>> heldPeers_;  // not reading, for the game
  bool goodbye_ = false;

  const int readyFd_;
  std::atomic<tk::PeerId>& nextPeer_;
  std::mutex mutex_;  // guards what follows, shared with the game's thread
  std::deque<Event> events_;
  std::size_t waitingBytes_ = 0;
  bool held_ = false;  // a peer's reading waits for the game to take the events
  std::condition_variable allGone_;
  bool goneAll_ = false;

  std::thread thread_;
};

TcpNetwork::TcpNetwork() {
  readyFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (readyFd_ < 0) throw tk::Error(std::strerror(errno));
}

TcpNetwork::~TcpNetwork() {
  listener_ = nullptr;
  engine_.reset();
  ::close(readyFd_);
}

TcpNetwork::Engine& TcpNetwork::engine() {
  if (!engine_) engine_ = std::make_unique<Engine>(readyFd_, nextPeer_);
  return *engine_;
}

tk::Millis TcpNetwork::now() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::uint16_t TcpNetwork::listen(std::uint16_t port) {
  const Engine::Listened result = engine().listen(port);
  if (const auto* reason = std::get_if<std::string>(&result)) throw tk::Error(*reason);
  return std::get<std::uint16_t>(result);
}

void TcpNetwork::stopListening() {
  if (engine_) engine_->post([e = engine_.get()] { e->stopListening(); });
}

tk::PeerId TcpNetwork::connect(const std::string& host, std::uint16_t port) {
  const tk::PeerId id = nextPeer_++;
  open_.emplace(id, std::string());
  engine().post([e = &engine(), id, host, port] { e->connect(id, host, port); });
  return id;
}

void TcpNetwork::send(tk::PeerId peer, std::string_view bytes) {
  if (!open_.count(peer) || bytes.empty()) return;
  engine().post([e = &engine(), peer, b = std::string(bytes)]() mutable { e->send(peer, std::move(b)); });
}

void TcpNetwork::close(tk::PeerId peer) {
  // Nothing about it is told any more, not even what already came in.
  if (open_.erase(peer) == 0) return;
  engine().post([e = &engine(), peer] { e->close(peer); });
}

void TcpNetwork::wakeAt(tk::Millis when) {
  const std::uint64_t wake = ++wake_;
  engine().post([e = &engine(), when, wake] { e->wakeAt(when, wake); });
}

std::vector<std::string> TcpNetwork::localAddresses() const { return LocalAddresses(); }

std::string TcpNetwork::peerAddress(tk::PeerId peer) const {
  const auto it = open_.find(peer);
  return it == open_.end() ? std::string() : it->second;
}

void TcpNetwork::deliver() { handOut(); }

bool TcpNetwork::pump(tk::Millis maxWait, int alsoReadable) {
  pollfd fds[] = {{readyFd_, POLLIN, 0}, {alsoReadable, POLLIN, 0}};
  const tk::Millis wait = ready_.empty() ? std::clamp<tk::Millis>(maxWait, 0, 1 << 30) : 0;
  while (::poll(fds, alsoReadable >= 0 ? 2 : 1, static_cast<int>(wait)) < 0 && errno == EINTR) {
  }
  return handOut();
}

bool TcpNetwork::handOut() {
  if (engine_) engine_->take(ready_);
  bool any = false;
  // One at a time from the shared queue, so a nested loop's deliver() goes on in order.
  while (!ready_.empty()) {
    Event event = std::move(ready_.front());
    ready_.pop_front();
    any = hand(event) || any;
  }
  return any;
}

bool TcpNetwork::hand(Event& e) {
  if (e.kind == Event::Woke) {
    // A wake-up a later wakeAt replaced never comes.
    if (e.wake != wake_ || !listener_) return false;
    listener_->woke();
    return true;
  }
  if (e.kind == Event::Accepted) {
    // A newcomer nobody listens for has nobody to close it.
    if (!listener_) {
      engine().post([en = &engine(), peer = e.peer] { en->close(peer); });
      return false;
    }
    open_.emplace(e.peer, std::move(e.bytes));
    listener_->accepted(e.peer);
    return true;
  }
  // A peer the game closed hears nothing more.
  const auto it = open_.find(e.peer);
  if (it == open_.end()) return false;
  switch (e.kind) {
    case Event::Connected:
      it->second = std::move(e.bytes);
      if (listener_) listener_->connected(e.peer);
      break;
    case Event::Received:
      if (listener_) listener_->received(e.peer, e.bytes);
      break;
    case Event::Closed:
      open_.erase(it);
      if (listener_) listener_->closed(e.peer, e.cause, e.detail);
      break;
    default:
      break;
  }
  return listener_ != nullptr;
}

}  // namespace velloran::net
