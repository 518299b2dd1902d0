// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network on TCP, one for every program: the game's windows, the driver,
// the tests and the benches. Its sockets live on a thread of its own (Asio),
// started by the first call that needs it, so nothing the game does waits on
// the network, a host name's lookup included; what happens there waits in a
// queue until the owner's loop hands it to the listener on the game's thread,
// with deliver() or pump(). readyFd() is readable while something waits, for
// that loop to watch: Qt's socket notifier in the desktop program, poll in the
// driver.
//
// A peer closed with close() sends what is queued, then its end; it lingers to
// take the peer's end for LingerMs at most, so its last words are not lost to
// a reset. The destructor closes every peer so and gives them together
// GoodbyeMs at most to be gone (net/bounds.h).
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "toolkit/network.h"

namespace velloran::net {

// What a failed lookup, connection, read or write means to the game.
tk::CloseCause CloseCauseOf(const std::error_code& error);

class TcpNetwork : public tk::Network {
 public:
  TcpNetwork();
  ~TcpNetwork() override;
  TcpNetwork(const TcpNetwork&) = delete;
  TcpNetwork& operator=(const TcpNetwork&) = delete;

  // Readable while events wait to be delivered.
  int readyFd() const { return readyFd_; }
  // Hands what waits to the listener, in order. Only on the game's thread,
  // from its loop (never from inside a listener's call, but a nested event
  // loop there may call it again: it goes on where the outer one was).
  void deliver();
  // For owners without an event loop of their own: waits up to maxWait for an
  // event (or for `alsoReadable`, such as a script's pipe, to have something
  // to read), then delivers. True when anything reached the listener.
  bool pump(tk::Millis maxWait, int alsoReadable = -1);

  void setListener(tk::NetworkListener* listener) override { listener_ = listener; }
  std::uint16_t listen(std::uint16_t port) override;
  void stopListening() override;
  tk::PeerId connect(const std::string& host, std::uint16_t port) override;
  void send(tk::PeerId peer, std::string_view bytes) override;
  void close(tk::PeerId peer) override;
  std::vector<std::string> localAddresses() const override;
  std::string peerAddress(tk::PeerId peer) const override;
  tk::Millis now() const override;
  void wakeAt(tk::Millis when) override;

  struct Event {
    enum Kind { Accepted, Connected, Received, Closed, Woke } kind;
    tk::PeerId peer = 0;
    std::string bytes = {};  // Received: what came; Accepted, Connected: the peer's address
    tk::CloseCause cause = tk::CloseCause::Closed;
    std::string detail = {};
    std::uint64_t wake = 0;  // Woke: which wakeAt it answers
  };
  class Engine;

 private:
  Engine& engine();
  // Everything waiting to the listener; true when it heard of anything.
  bool handOut();
  // One event to the listener; false when nobody was told.
  bool hand(Event& event);

  int readyFd_ = -1;
  std::unique_ptr<Engine> engine_;  // the network's thread, from the first call that needs it
  tk::NetworkListener* listener_ = nullptr;
  std::map<tk::PeerId, std::string> open_;  // the peers the game may hear of, with their addresses
  std::deque<Event> ready_;                 // taken from the thread, not yet delivered
  std::uint64_t wake_ = 0;
  std::atomic<tk::PeerId> nextPeer_{1};  // the game's connect() and the thread's accepts share it
};

}  // namespace velloran::net
