// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One end of a duel's connection played by hand, as the tests' raw peers and
// the fuzzers' play it: the key exchange keyed by the code, the way each side
// makes it, then the encrypted channel. Bytes in, bytes out; what came, the
// exchange's own frames aside, is kept to be read.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "net/messages.h"
#include "net/pake.h"
#include "net/secure_channel.h"
#include "net/wire.h"

namespace velloran::testing {

class HandEnd {
 public:
  enum class Role { Host, Guest };
  HandEnd(Role role, const net::InvitationCode& code) : role_(role), code_(code) {}

  // The guest's first words.
  static std::string Hello() { return net::Encode(net::Hello{}); }

  // Bytes from the other end; returns what this end answers in the exchange.
  std::string take(std::string_view bytes) {
    std::string head;
    if (sniffing_) {
      // After the guest's proof: the channel, or a refusal in the clear.
      head_.append(bytes);
      if (head_.size() < net::FrameHeaderSize) return {};
      head = std::exchange(head_, {});
      bytes = head;
      sniffing_ = false;
      if (head[4] != '\0') {
        channel_.reset();
        over_ = true;
      }
    }
    buffer_ += channel_ ? channel_->open(bytes) : std::string(bytes);
    std::string out;
    while (!over_) {
      std::optional<net::Frame> frame = Pop(buffer_);
      if (!frame) break;
      if (!step(*frame, out)) {
        plain += net::EncodeFrame(frame->type, frame->payload);
        over_ = true;
      }
    }
    if (over_) plain += std::exchange(buffer_, {});
    return out;
  }
  // This end's frames for the other, sealed once the channel is open.
  std::string seal(std::string_view bytes) { return channel_ ? channel_->seal(bytes) : std::string(bytes); }
  bool open() const { return confirmed_; }

  // What came that is not the exchange's: frames in the clear, or as the
  // channel opened them, not cut up (a liar's may be no frames at all).
  std::string plain;
  // The next whole frame of a stream, taken off it; no bound checked.
  static std::optional<net::Frame> Pop(std::string& stream) {
    if (stream.size() < net::FrameHeaderSize) return std::nullopt;
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i)
      length = (length << 8) | static_cast<unsigned char>(stream[static_cast<std::size_t>(i)]);
    if (stream.size() < net::FrameHeaderSize + length) return std::nullopt;
    net::Frame frame{static_cast<net::MessageType>(stream[4]), stream.substr(net::FrameHeaderSize, length)};
    stream.erase(0, net::FrameHeaderSize + length);
    return frame;
  }

 private:
  // One frame of the exchange: what this end answers; false for one that is
  // not the exchange's.
  bool step(const net::Frame& frame, std::string& out) {
    using T = net::MessageType;
    if (role_ == Role::Host) {
      if (frame.type == T::Hello && !hostExchange_) {
        hostExchange_ = std::make_unique<net::HostExchange>(code_, net::Encode(net::Welcome{}));
        out += net::Encode(net::Welcome{});
        return true;
      }
      if (frame.type == T::KeyOffer && hostExchange_) {
        out += net::Encode(net::KeyAnswer{hostExchange_->takeOffer(frame.payload)});
        return true;
      }
      if (frame.type == T::KeyProof && hostExchange_) {
        over_ = true;
        try {
          auto confirmed = hostExchange_->takeProof(frame.payload);
          channel_.emplace(confirmed.keys);
          confirmed_ = true;
          if (wrongProof) confirmed.proof[0] = static_cast<char>(confirmed.proof[0] ^ 1);
          out += seal(net::Encode(net::KeyProof{confirmed.proof}));
        } catch (const net::ExchangeError&) {
          out += net::Encode(net::Refused{net::Refusal::WrongCode});
        }
        return true;
      }
    } else {
      if (frame.type == T::Welcome && !guestExchange_) {
        guestExchange_ = std::make_unique<net::GuestExchange>(code_, Hello());
        out += net::Encode(net::KeyOffer{guestExchange_->offer()});
        return true;
      }
      if (frame.type == T::KeyAnswer && guestExchange_ && !channel_) {
        auto answered = guestExchange_->takeAnswer(frame.payload);
        channel_.emplace(answered.keys);
        sniffing_ = true;
        out += net::Encode(net::KeyProof{answered.proof});
        return true;
      }
      if (frame.type == T::KeyProof && channel_) {
        guestExchange_->confirm(frame.payload);
        confirmed_ = over_ = true;
        return true;
      }
    }
    return false;
  }

 public:
  // A host end that seals a proof of its own making: the code's holder never
  // proves it.
  bool wrongProof = false;

 private:
  Role role_;
  net::InvitationCode code_;
  std::unique_ptr<net::HostExchange> hostExchange_;
  std::unique_ptr<net::GuestExchange> guestExchange_;
  std::optional<net::SecureChannel> channel_;
  bool sniffing_ = false, confirmed_ = false, over_ = false;
  std::string head_, buffer_;
};

}  // namespace velloran::testing
