// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Networks inside one process, joined by a hub that holds their common clock:
// what one sends, the other receives when the hub delivers. Time moves only
// when the hub is told, so time-outs can be tested to the millisecond, and a
// pulled cable or a killed process can be played.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/network.h"

namespace velloran::net {

class MemoryNetwork;

class MemoryHub {
 public:
  tk::Millis now() const { return now_; }
  // Delivers everything sent so far, and what that makes the listeners send,
  // until nothing is left.
  void deliver();
  // Moves the clock on, waking each network at the time it asked for and
  // delivering what every wake-up sends.
  void advance(tk::Millis ms);

 private:
  friend class MemoryNetwork;
  struct Event {
    MemoryNetwork* to;
    enum Kind { Accepted, Connected, Received, Closed } kind;
    tk::PeerId peer;
    std::string bytes = {};
    tk::CloseCause cause = tk::CloseCause::Closed;
  };
  void queue(Event event) { events_.push_back(std::move(event)); }
  void forget(MemoryNetwork* network);

  tk::Millis now_ = 1000;
  std::deque<Event> events_;
  std::vector<MemoryNetwork*> networks_;
};

class MemoryNetwork : public tk::Network {
 public:
  // A machine of the hub, reached at `address`.
  MemoryNetwork(MemoryHub& hub, std::string address);
  ~MemoryNetwork() override;

  // The process dies: each of its peers learns that its connection broke, and
  // nothing of it runs again.
  void kill();
  // Every connection of this machine goes silent both ways, as a pulled cable:
  // nobody is told.
  void cut();

  void setListener(tk::NetworkListener* listener) override { listener_ = listener; }
  std::uint16_t listen(std::uint16_t port) override;
  void stopListening() override { listening_ = 0; }
  tk::PeerId connect(const std::string& host, std::uint16_t port) override;
  void send(tk::PeerId peer, std::string_view bytes) override;
  void close(tk::PeerId peer) override;
  std::string peerAddress(tk::PeerId peer) const override;
  std::vector<std::string> localAddresses() const override { return {address_}; }
  tk::Millis now() const override { return hub_.now(); }
  void wakeAt(tk::Millis when) override { wake_ = when; }

 private:
  friend class MemoryHub;
  struct End {
    MemoryNetwork* other;
    tk::PeerId otherPeer;
    std::string address;  // the other machine's
    bool open = true;
    bool cut = false;
  };
  tk::PeerId add(End end);
  void dispatch(const MemoryHub::Event& event);

  MemoryHub& hub_;
  std::string address_;
  tk::NetworkListener* listener_ = nullptr;
  std::uint16_t listening_ = 0;
  std::map<tk::PeerId, End> peers_;
  tk::PeerId nextPeer_ = 1;
  std::optional<tk::Millis> wake_;
  bool dead_ = false;
};

}  // namespace velloran::net
