// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One connection of a duel as both sides keep it: frames in and out, through
// the encrypted channel once the key exchange has opened it, the keep-alive it
// owes and the silence it allows, and how a duel ended.
#include <cstdint>
#include <optional>
#include <string>

#include "net/messages.h"
#include "net/secure_channel.h"
#include "net/wire.h"
#include "toolkit/network.h"

namespace velloran::net {

enum class EndCause {
  BattleOver,   // the battle was decided, and both sides agree on it
  PeerClosed,   // the other player left the duel
  Dropped,      // the connection broke or fell silent, or a frame came too slowly
  Fault,        // the other side sent what cannot be taken
  Tampered,     // what came was changed, dropped or replayed on the path, or not sealed with the duel's key
  Diverged,     // the two games' battles are no longer the same
  PeerFault,    // the other side could not take what this one sent
  Refused,      // the host turned the guest away (the code, a pause, a guest already in)
  Unreachable,  // no connection could be made
  Failed,       // this side could not go on (a file it could not write, say)
};

struct DuelEnd {
  EndCause cause;
  std::string message;  // Russian, for the box that tells the player
};

// The player's messages, one place for all.
DuelEnd EndedBy(EndCause cause, const std::string& detail = {});
// How long a frame of that payload length may take to come whole, and what
// is said of one that took longer.
tk::Millis FrameTime(std::size_t length);
std::string SlowFrameText();
std::string RefusalText(Refusal reason);

class Link {
 public:
  // Frames in the clear, for the key exchange.
  Link(tk::Network& network, tk::PeerId peer, tk::Millis now);
  // Every frame through the channel of these keys.
  Link(tk::Network& network, tk::PeerId peer, tk::Millis now, const ChannelKeys& keys);
  tk::PeerId peer() const { return peer_; }

  // The guest, once its proof is sent: what it sends goes through the channel,
  // and what comes is either the channel or, in the clear, the host's refusal.
  // They are told apart by the fifth byte: a frame's type is never zero, a
  // record's is the top byte of its sequence number, zero for the first.
  void awaitChannel(const ChannelKeys& keys);
  // What comes is read through the channel.
  bool secure() const { return channel_ && !sniffing_; }
  // Bytes of frames in the clear not yet taken: at the switch to the channel
  // there must be none.
  std::size_t pending() const { return reader_.pending(); }

  void send(const Message& message);
  // A frame already encoded.
  void sendFrame(std::string_view frame);
  // Takes bytes as they come. Throws ProtocolError for a bad header, and
  // ChannelError for a record that does not open.
  void feed(std::string_view bytes);
  // The next whole message. Throws ProtocolError for a malformed one.
  std::optional<Message> next();

  // A ping when nothing was sent for a while; whether the peer has been silent
  // too long, or has taken too long over a frame it began.
  enum class Health { Alive, Silent, Slow };
  Health keepAlive(tk::Millis now);
  // When keepAlive next has something to do.
  tk::Millis deadline() const;
  // Sends what is queued and closes; nothing more goes either way.
  void close();
  bool open() const { return open_; }

  std::uint64_t bytesSent() const { return sent_; }
  std::uint64_t bytesReceived() const { return received_; }

 private:
  tk::Network& network_;
  tk::PeerId peer_;
  FrameReader reader_;
  std::optional<SecureChannel> channel_;
  bool sniffing_ = false;  // the channel's first bytes or a refusal in the clear
  std::string head_;       // while sniffing, the bytes that tell them apart
  tk::Millis lastSent_, lastReceived_;
  std::optional<tk::Millis> frameSince_;  // when the frame not yet whole began
  std::uint64_t sent_ = 0, received_ = 0;
  bool open_ = true;
};

}  // namespace velloran::net
