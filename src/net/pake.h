// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The duel's key exchange: the invitation code opens the channel and never
// crosses the wire. CPace on ristretto255 with SHA-512 (the CFRG's
// draft-irtf-cfrg-cpace, its CPACE-RISTR255-SHA512 suite, initiator-responder
// mode: the guest speaks first) turns the code into one key on both sides; a
// wrong code is a failed exchange, one guess per try, and a recorded exchange
// tells nothing of the code. Each side then proves it holds the key (a MAC over
// what it sent, keyed from the exchange) and the key is cut into one key per
// direction for the channel.
//
//     guest                                   host
//     offer: sid, Ya, the guest's data ────►  takeOffer
//                               takeAnswer ◄── answer: Yb, the host's data
//     the guest's proof ──────────────────►  takeProof: a wrong code stops here
//                  confirm (in the channel) ◄── the host's proof, then the duel
//
// Only libsodium computes: the group, the hash, the MAC and the random source.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "net/invitation.h"
#include "net/wire.h"

namespace velloran::net {

inline constexpr std::size_t PointBytes = 32;
inline constexpr std::size_t ScalarBytes = 32;
inline constexpr std::size_t SessionIdBytes = 16;
inline constexpr std::size_t ProofBytes = 64;
inline constexpr std::size_t ChannelKeyBytes = 32;
// What each side binds into the exchange and sends with its share, in the
// clear (its version, say): a short byte string.
inline constexpr std::size_t MaxExchangeDataBytes = 64;
// The messages' sizes: an offer and an answer with a two-byte length before
// their data, a proof exactly its bytes.
inline constexpr std::size_t MaxOfferBytes = SessionIdBytes + PointBytes + 2 + MaxExchangeDataBytes;
inline constexpr std::size_t MaxAnswerBytes = PointBytes + 2 + MaxExchangeDataBytes;

// Clears a secret from memory in a way the compiler keeps.
void Wipe(void* bytes, std::size_t size);

// Key bytes that are cleared when they go.
struct ChannelKey {
  std::array<unsigned char, ChannelKeyBytes> bytes{};
  ChannelKey() = default;
  ChannelKey(const ChannelKey&) = default;
  ChannelKey& operator=(const ChannelKey&) = default;
  ~ChannelKey() { Wipe(bytes.data(), bytes.size()); }
  bool operator==(const ChannelKey&) const = default;
};

// One side's keys: what it seals with and what it opens with.
struct ChannelKeys {
  ChannelKey send;
  ChannelKey receive;
};

// The exchange failed on its proofs. For the host a wrong code (the guest's
// proof does not hold): it counts against the address like any wrong code. For
// the guest the host never proved it knows the code: a stranger, or someone on
// the path.
class ExchangeError : public ProtocolError {
 public:
  enum class Reason { WrongCode, NotConfirmed };
  ExchangeError(Reason reason, const std::string& message) : ProtocolError(message), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

// The guest's side, in the order it speaks.
class GuestExchange {
 public:
  // data: what the guest binds in (at most MaxExchangeDataBytes).
  GuestExchange(const InvitationCode& code, std::string_view data);
  ~GuestExchange();
  GuestExchange(const GuestExchange&) = delete;
  GuestExchange& operator=(const GuestExchange&) = delete;

  // The first message, sent at once.
  const std::string& offer() const { return offer_; }

  struct Answered {
    std::string proof;  // the guest's proof, to send
    ChannelKeys keys;   // the channel's keys; nothing leaves through it before confirm()
  };
  // The host's answer. Throws ProtocolError for an answer that is malformed or
  // holds no key.
  Answered takeAnswer(std::string_view answer);
  // The host's proof, the first thing that comes through the channel. Throws
  // ExchangeError(NotConfirmed) when it does not hold, ProtocolError when it is
  // no proof at all.
  void confirm(std::string_view proof);
  // What the host bound in, once its answer is taken.
  const std::string& hostData() const { return hostData_; }

 private:
  enum class Step { Offered, Answered, Confirmed } step_ = Step::Offered;
  std::array<unsigned char, ScalarBytes> scalar_{};
  std::array<unsigned char, SessionIdBytes> sid_{};
  std::array<unsigned char, 64> macKey_{};
  std::string code_;
  std::string offer_, data_, hostData_, answerShare_;
};

// The host's side, for one guest.
class HostExchange {
 public:
  HostExchange(const InvitationCode& code, std::string_view data);
  ~HostExchange();
  HostExchange(const HostExchange&) = delete;
  HostExchange& operator=(const HostExchange&) = delete;

  // The guest's offer; returns the answer. Throws ProtocolError for an offer
  // that is malformed or holds no key. An offer tells nothing of its code: a
  // wrong one is answered like any other.
  std::string takeOffer(std::string_view offer);

  struct Confirmed {
    std::string proof;  // the host's proof, the first thing sent through the channel
    ChannelKeys keys;
  };
  // The guest's proof. Throws ExchangeError(WrongCode) when it does not hold.
  Confirmed takeProof(std::string_view proof);
  // What the guest bound in, once its offer is taken.
  const std::string& guestData() const { return guestData_; }

 private:
  enum class Step { Waiting, Answered, Confirmed } step_ = Step::Waiting;
  std::array<unsigned char, 64> macKey_{};
  std::array<unsigned char, 64> isk_{};
  std::array<unsigned char, SessionIdBytes> sid_{};
  std::string code_;
  std::string data_, guestData_, offerShare_, share_;
};

// The construction's steps, as the draft names them; public for its test vectors.
namespace cpace {

// The draft's prepend_len and lv_cat: each string after its LEB128 length.
std::string PrependLength(std::string_view bytes);
std::string LengthValues(std::initializer_list<std::string_view> strings);
// generator_string(DSI, PRS, CI, sid, s_in_bytes) for SHA-512 (128-byte blocks).
std::string GeneratorString(std::string_view dsi, std::string_view prs, std::string_view ci, std::string_view sid);
// calculate_generator: the encoded generator for the password-related string.
std::string Generator(std::string_view prs, std::string_view ci, std::string_view sid);
// scalar_mult_vfy: the encoded point scalar * point, or nothing for a point
// that does not decode or a result that is the neutral element.
std::optional<std::string> ScalarMultiply(std::string_view scalar, std::string_view point);
// The intermediate session key ISK, initiator-responder transcript.
std::string SessionKey(std::string_view sid, std::string_view k, std::string_view ya, std::string_view ada,
                       std::string_view yb, std::string_view adb);
// sample_scalar: 32 random bytes, the bits above the group's 252 cleared.
std::array<unsigned char, ScalarBytes> SampleScalar();

}  // namespace cpace

}  // namespace velloran::net
