// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory network with the path in a test's hands, two ways:
// - `wire` sees the bytes this side sends as they go on the wire, and returns
//   what goes instead: a path that changes, drops or replays them, knowing no
//   code;
// - `rewrite` sees each frame this side sends, in the clear, and returns the
//   frames that go instead: the side lies. For that the network stands in the
//   middle knowing the code, as a lying game would hold it: it makes the key
//   exchange with this side in the other's place and with the other side in
//   this one's, and carries the frames from one channel to the other. Set
//   before the connection begins, with `code`.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/hand_end.h"
#include "net/memory_network.h"
#include "net/messages.h"

namespace velloran::testing {

class Tampering : public net::MemoryNetwork, public tk::NetworkListener {
 public:
  Tampering(net::MemoryHub& hub, std::string address) : MemoryNetwork(hub, std::move(address)) {}
  ~Tampering() override { MemoryNetwork::setListener(nullptr); }

  std::function<std::string(std::string_view bytes)> wire;
  std::function<std::string(const net::Message& message, const std::string& frame)> rewrite;
  std::optional<net::InvitationCode> code;

  // Frames this side did not send, as if it had: through its channel to the other.
  void inject(tk::PeerId peer, std::string_view frames) {
    if (auto it = paths_.find(peer); it != paths_.end()) return toOther(peer, *it->second, frames);
    MemoryNetwork::send(peer, frames);
  }

  void setListener(tk::NetworkListener* listener) override {
    local_ = listener;
    MemoryNetwork::setListener(listener ? this : nullptr);
  }
  tk::PeerId connect(const std::string& host, std::uint16_t port) override {
    const tk::PeerId peer = MemoryNetwork::connect(host, port);
    // This side is the guest: the network plays the host to it, the guest to the host.
    if (rewrite && code) paths_[peer] = std::make_unique<Path>(HandEnd::Role::Host, *code, true);
    return peer;
  }
  void send(tk::PeerId peer, std::string_view bytes) override {
    auto it = paths_.find(peer);
    if (it == paths_.end()) return MemoryNetwork::send(peer, wire ? wire(bytes) : std::string(bytes));
    Path& path = *it->second;
    const bool first = !path.started;
    path.started = true;
    path.toThisSide += path.thisSide.take(bytes);
    // The guest's Hello is the same from every game of this version.
    if (first && path.guestHere) MemoryNetwork::send(peer, HandEnd::Hello());
    // This side's frames are its game's: whole and well made.
    while (auto frame = HandEnd::Pop(path.thisSide.plain))
      toOther(peer, path, rewrite(net::Decode(*frame), net::EncodeFrame(frame->type, frame->payload)));
  }

  void close(tk::PeerId peer) override {
    paths_.erase(peer);
    MemoryNetwork::close(peer);
  }

  void accepted(tk::PeerId peer) override {
    // This side is the host: the network plays the guest to it, the host to the guest.
    if (rewrite && code) {
      paths_[peer] = std::make_unique<Path>(HandEnd::Role::Guest, *code, false);
      paths_[peer]->toThisSide = HandEnd::Hello();
    }
    if (local_) local_->accepted(peer);
  }
  void connected(tk::PeerId peer) override {
    if (local_) local_->connected(peer);
  }
  void received(tk::PeerId peer, std::string_view bytes) override {
    auto it = paths_.find(peer);
    if (it == paths_.end()) {
      if (local_) local_->received(peer, bytes);
      return;
    }
    Path& path = *it->second;
    const std::string answer = path.otherSide.take(bytes);
    if (!answer.empty()) MemoryNetwork::send(peer, answer);
    flushOther(peer, path);
    // What the network made for this side goes with the other side's next words.
    std::string in = std::exchange(path.toThisSide, {});
    // The other side's bytes go on as they are: they may be a lie.
    if (path.thisSide.open() && !path.otherSide.plain.empty())
      in += path.thisSide.seal(std::exchange(path.otherSide.plain, {}));
    if (!in.empty() && local_) local_->received(peer, in);
  }
  void closed(tk::PeerId peer, tk::CloseCause cause, const std::string& detail) override {
    paths_.erase(peer);
    if (local_) local_->closed(peer, cause, detail);
  }
  void woke() override {
    if (local_) local_->woke();
  }

 private:
  struct Path {
    Path(HandEnd::Role facingThisSide, const net::InvitationCode& code, bool guest)
        : thisSide(facingThisSide, code),
          otherSide(facingThisSide == HandEnd::Role::Host ? HandEnd::Role::Guest : HandEnd::Role::Host, code),
          guestHere(guest) {}
    HandEnd thisSide;   // faces this side, in the other's place
    HandEnd otherSide;  // faces the other side, in this one's
    bool guestHere;
    std::string toThisSide;
    std::string toOtherSide;  // frames waiting for the other side's channel
    bool started = false;
  };
  void toOther(tk::PeerId peer, Path& path, std::string_view frames) {
    path.toOtherSide += frames;
    flushOther(peer, path);
  }
  void flushOther(tk::PeerId peer, Path& path) {
    if (!path.otherSide.open() || path.toOtherSide.empty()) return;
    MemoryNetwork::send(peer, path.otherSide.seal(std::exchange(path.toOtherSide, {})));
  }

  tk::NetworkListener* local_ = nullptr;
  std::map<tk::PeerId, std::unique_ptr<Path>> paths_;
};

}  // namespace velloran::testing
