// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/memory_network.h"

#include <algorithm>

#include "toolkit/error.h"

namespace velloran::net {

// Passes traffic between machines of one process through a single queue in the hub, in the order
// it was sent. Connecting, sending and closing only queue events; a listener hears of them when
// deliver or advance hands each event to its machine's dispatch. A connection is a pair of End
// entries, one on each machine, holding the other machine and the id used there. The machines
// register with the hub by plain pointer, so the hub must outlive them.
void MemoryHub::deliver() {
  while (!events_.empty()) {
    // Taken off the queue before it is dispatched, as the listener may queue further events while
    // it runs.
    Event event = std::move(events_.front());
    events_.pop_front();
    event.to->dispatch(event);
  }
}

void MemoryHub::advance(tk::Millis ms) {
  const tk::Millis target = now_ + ms;
  // What was sent before the call is delivered at the old time, ahead of any wake-up.
  deliver();
  for (;;) {
    MemoryNetwork* first = nullptr;
    // The earliest wake-up due by the target goes first; on a tie the strict comparison keeps the
    // machine that registered earlier.
    for (MemoryNetwork* n : networks_)
      if (n->wake_ && *n->wake_ <= target && !n->dead_ && (!first || *n->wake_ < *first->wake_)) first = n;
    if (!first) break;
    // A wake time already past does not turn the clock back: at 1000, a wake-up set for 900 runs
    // at 1000.
    now_ = std::max(now_, *first->wake_);
    // Cleared before the call, so that a new time set inside woke() is kept, and is run in this
    // same advance if it falls within the target.
    first->wake_.reset();
    if (first->listener_) first->listener_->woke();
    deliver();
  }
  now_ = target;
}

void MemoryHub::forget(MemoryNetwork* network) {
  networks_.erase(std::remove(networks_.begin(), networks_.end(), network), networks_.end());
  // An event left in the queue would be dispatched to a machine that no longer exists.
  events_.erase(std::remove_if(events_.begin(), events_.end(), [&](const Event& e) { return e.to == network; }),
                events_.end());
}

MemoryNetwork::MemoryNetwork(MemoryHub& hub, std::string address) : hub_(hub), address_(std::move(address)) {
  hub_.networks_.push_back(this);
}

MemoryNetwork::~MemoryNetwork() {
  kill();
  hub_.forget(this);
}

std::uint16_t MemoryNetwork::listen(std::uint16_t port) {
  if (port == 0) port = 40000;
  for (MemoryNetwork* n : hub_.networks_)
    if (n != this && n->address_ == address_ && n->listening_ == port) throw tk::Error("Address already in use");
  listening_ = port;
  return port;
}

tk::PeerId MemoryNetwork::add(End end) {
  const tk::PeerId id = nextPeer_++;
  peers_.emplace(id, end);
  return id;
}

tk::PeerId MemoryNetwork::connect(const std::string& host, std::uint16_t port) {
  MemoryNetwork* target = nullptr;
  for (MemoryNetwork* n : hub_.networks_)
    if (n->address_ == host && n->listening_ == port && port != 0 && !n->dead_) target = n;
  const tk::PeerId mine = add(End{target, 0});
  if (!target) {
    peers_.at(mine).open = false;
    hub_.queue({this, MemoryHub::Event::Closed, mine, {}, tk::CloseCause::Refused});
    return mine;
  }
  const tk::PeerId theirs = target->add(End{this, mine});
  // Each end needs the other's id, and this one is known only once the target has added its own
  // end.
  peers_.at(mine).otherPeer = theirs;
  hub_.queue({target, MemoryHub::Event::Accepted, theirs});
  hub_.queue({this, MemoryHub::Event::Connected, mine});
  return mine;
}

void MemoryNetwork::send(tk::PeerId peer, std::string_view bytes) {
  auto it = peers_.find(peer);
  if (it == peers_.end() || !it->second.open || it->second.cut || dead_ || bytes.empty()) return;
  hub_.queue({it->second.other, MemoryHub::Event::Received, it->second.otherPeer, std::string(bytes)});
}

void MemoryNetwork::close(tk::PeerId peer) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  if (it->second.open && !it->second.cut && it->second.other)
    hub_.queue({it->second.other, MemoryHub::Event::Closed, it->second.otherPeer, {}, tk::CloseCause::Closed});
  peers_.erase(it);
}

std::string MemoryNetwork::peerAddress(tk::PeerId peer) const {
  const auto it = peers_.find(peer);
  return it == peers_.end() || !it->second.other ? std::string() : it->second.other->address_;
}

void MemoryNetwork::kill() {
  if (dead_) return;
  dead_ = true;
  listening_ = 0;
  for (auto& [peer, end] : peers_)
    if (end.open && !end.cut && end.other)
      hub_.queue({end.other, MemoryHub::Event::Closed, end.otherPeer, {}, tk::CloseCause::Reset});
  peers_.clear();
  listener_ = nullptr;
}

void MemoryNetwork::cut() {
  for (auto& [peer, end] : peers_) {
    end.cut = true;
    if (end.other)
      if (auto theirs = end.other->peers_.find(end.otherPeer); theirs != end.other->peers_.end())
        theirs->second.cut = true;
  }
  // What is on its way is lost with the cable.
  auto& events = hub_.events_;
  // Both directions are emptied: events for this machine, and those for the far ends of its
  // connections. The far ones are matched by id too, so that machine's other connections lose
  // nothing.
  events.erase(std::remove_if(events.begin(), events.end(),
                              [&](const MemoryHub::Event& e) {
                                return e.to == this || std::any_of(peers_.begin(), peers_.end(), [&](const auto& p) {
                                         return p.second.other == e.to && p.second.otherPeer == e.peer;
                                       });
                              }),
               events.end());
}

void MemoryNetwork::dispatch(const MemoryHub::Event& e) {
  if (dead_) return;
  auto it = peers_.find(e.peer);
  // A peer this side closed hears nothing more.
  if (it == peers_.end()) return;
  if (e.kind == MemoryHub::Event::Closed) {
    it->second.open = false;
    // Erased before the listener is told, so a close() it makes for this peer finds nothing and
    // queues no answer.
    peers_.erase(it);
  }
  if (!listener_) return;
  switch (e.kind) {
    case MemoryHub::Event::Accepted:
      return listener_->accepted(e.peer);
    case MemoryHub::Event::Connected:
      return listener_->connected(e.peer);
    case MemoryHub::Event::Received:
      return listener_->received(e.peer, e.bytes);
    case MemoryHub::Event::Closed:
      return listener_->closed(e.peer, e.cause, "");
  }
}

}  // namespace velloran::net
