// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network on POSIX sockets, for the headless driver, the tests and the
// benches: non-blocking TCP, one poll over every socket, pumped by its owner on
// its one thread. Nothing happens between pumps; each pump delivers what came,
// wakes the listener when its time has come, and writes what was queued.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/network.h"

struct addrinfo;

namespace velloran::net {

class PosixNetwork : public tk::Network {
 public:
  PosixNetwork();
  ~PosixNetwork() override;
  PosixNetwork(const PosixNetwork&) = delete;
  PosixNetwork& operator=(const PosixNetwork&) = delete;

  // Waits up to maxWait for something to happen (0: only what is there now, and
  // never past the wake-up asked for), then delivers it. True when anything was
  // delivered. The wait also ends when `alsoReadable` (a file descriptor, such
  // as a script coming through a pipe) has something to read, so the owner can
  // wait for both at once.
  bool pump(tk::Millis maxWait, int alsoReadable = -1);
  // Whether a peer closed by this side still has bytes to send or its goodbye
  // to wait for: an owner about to end pumps until it is not.
  bool lingering() const;

  void setListener(tk::NetworkListener* listener) override { listener_ = listener; }
  std::uint16_t listen(std::uint16_t port) override;
  void stopListening() override;
  tk::PeerId connect(const std::string& host, std::uint16_t port) override;
  void send(tk::PeerId peer, std::string_view bytes) override;
  void close(tk::PeerId peer) override;
  std::string peerAddress(tk::PeerId peer) const override;
  std::vector<std::string> localAddresses() const override;
  tk::Millis now() const override;
  void wakeAt(tk::Millis when) override { wake_ = when; }

 private:
  struct Peer {
    int fd = -1;
    bool connecting = false;
    bool closing = false;  // closed by us: what is queued goes, nothing comes
    bool shutDown = false;
    tk::Millis closeBy = 0;
    std::string out;
    std::size_t outStart = 0;
    addrinfo* addresses = nullptr;  // connection attempts still to make
    addrinfo* trying = nullptr;
  };
  struct Event {
    enum Kind { Accepted, Connected, Received, Closed, Woke } kind;
    tk::PeerId peer = 0;
    std::string bytes = {};
    tk::CloseCause cause = tk::CloseCause::Closed;
    std::string detail = {};
  };
  void tryNextAddress(tk::PeerId id, Peer& peer, int lastError);
  void writeOut(tk::PeerId id, Peer& peer);
  void readIn(tk::PeerId id, Peer& peer);
  void drop(tk::PeerId id, tk::CloseCause cause, int error);
  void release(Peer& peer);
  void deliver();

  tk::NetworkListener* listener_ = nullptr;
  std::vector<int> listening_;
  std::map<tk::PeerId, Peer> peers_;
  tk::PeerId nextPeer_ = 1;
  std::optional<tk::Millis> wake_;
  std::deque<Event> events_;
};

}  // namespace velloran::net
