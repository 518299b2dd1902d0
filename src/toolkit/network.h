// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network, a platform service like the message box and the clock: TCP
// connections carrying bytes, and one wake-up for time-outs. Every program
// puts the TCP network (net/tcp_network) behind it; the tests also an
// in-memory one, so two headless games can duel.
//
// Every event reaches the listener on the one UI thread, between other events
// and never from inside a call the game made into the network: a send that
// fails, or a peer closed by close(), reports later or not at all.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// A connection, from 1; 0 is none.
using PeerId = std::uint32_t;

// Milliseconds on a clock that only moves forward.
using Millis = std::int64_t;

enum class CloseCause {
  Closed,       // the peer closed the connection
  Reset,        // the connection broke (a killed process, a reset)
  Refused,      // nobody listens at that address and port
  NotFound,     // the host name is unknown
  Unreachable,  // no route, or no answer to the connection attempt
  Other,
};

class NetworkListener {
 public:
  virtual ~NetworkListener() = default;
  // A new peer came in on the listening port.
  virtual void accepted(PeerId peer) = 0;
  // A connection begun with connect() is made.
  virtual void connected(PeerId peer) = 0;
  // Bytes from a peer, in order, in pieces of any size.
  virtual void received(PeerId peer, std::string_view bytes) = 0;
  // The peer is gone (or was never reached); nothing more comes from it. The
  // detail is the system's own wording, for messages.
  virtual void closed(PeerId peer, CloseCause cause, const std::string& detail) = 0;
  // The time asked for with wakeAt has come.
  virtual void woke() = 0;
};

class Network {
 public:
  virtual ~Network() = default;
  // One listener at a time; null stops the events.
  virtual void setListener(NetworkListener* listener) = 0;
  // Listens on every address of the machine, IPv4 and IPv6, at the port, or at
  // any free one for 0. Returns the port. Throws tk::Error with the reason.
  virtual std::uint16_t listen(std::uint16_t port) = 0;
  // New peers are no longer taken; the connected ones stay.
  virtual void stopListening() = 0;
  // Starts a connection to a host name or address; connected() or closed() follows.
  virtual PeerId connect(const std::string& host, std::uint16_t port) = 0;
  // Queues bytes for the peer; they leave in order, without waiting.
  virtual void send(PeerId peer, std::string_view bytes) = 0;
  // Sends what is queued, then closes. No event about that peer follows.
  virtual void close(PeerId peer) = 0;
  // The numeric address of a connected peer, without the port ("192.0.2.7",
  // "2001:db8::7", an IPv4 peer as IPv4); empty while it is unknown.
  virtual std::string peerAddress(PeerId peer) const = 0;
  // The machine's addresses a peer may reach it at, IPv4 first; loopback only
  // when there is no other.
  virtual std::vector<std::string> localAddresses() const = 0;
  virtual Millis now() const = 0;
  // One wake-up at that time (or at once if it has passed); a later call
  // replaces it.
  virtual void wakeAt(Millis when) = 0;
};

}  // namespace tk
