// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The duel's frames: a four-byte length, a one-byte type and the payload.
// Every type has its own largest payload, checked from the header before a
// byte of the payload is kept; every field inside is bounded and checked by a
// reader that never reads past what it has checked.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace velloran::net {

// What the peer sent cannot be taken. The message is Russian, for the box
// that ends the duel.
class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class MessageType : std::uint8_t {
  Hello = 0x01,
  Welcome = 0x02,
  Refused = 0x03,
  Ping = 0x04,
  End = 0x05,
  KeyOffer = 0x06,
  KeyAnswer = 0x07,
  KeyProof = 0x08,
  HeroName = 0x10,
  CharacterBegin = 0x11,
  CharacterRecord = 0x12,
  CharacterPortrait = 0x13,
  CharacterItem = 0x14,
  CharacterEnd = 0x15,
  CharacterAccepted = 0x16,
  CharacterRefused = 0x17,
  Committed = 0x18,
  Revealed = 0x19,
  BattleStart = 0x20,
  Click = 0x30,
  Action = 0x31,
  Confirmed = 0x32,
};

inline constexpr std::size_t FrameHeaderSize = 5;

struct Frame {
  MessageType type;
  std::string payload;
};

// The frame as bytes. Throws std::logic_error for a payload above its type's
// largest (MaxPayload): the game never makes one.
std::string EncodeFrame(MessageType type, std::string_view payload);

// Cuts a byte stream into frames, each within its type's largest payload
// (MaxPayload). The payload buffer grows only as bytes come, so a header that
// announces a large frame reserves nothing.
class FrameReader {
 public:
  // Takes bytes; throws ProtocolError for an unknown type or a length above
  // the type's bound, as soon as the header is in.
  void feed(std::string_view bytes);
  // The next whole frame, if one is in.
  std::optional<Frame> next();
  // The type and payload length of the frame in front, once its header is in.
  std::optional<MessageType> frontType() const;
  std::optional<std::size_t> frontLength() const;
  // Bytes held for a frame not yet whole.
  std::size_t pending() const { return buffer_.size() - start_; }

 private:
  void checkHeader() const;
  std::string buffer_;
  std::size_t start_ = 0;
};

// Writes the fields of a payload, big-endian.
class PayloadWriter {
 public:
  void u8(std::uint8_t v);
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  void i32(std::int32_t v);
  void raw(std::string_view bytes);
  // A length (u16) and the bytes.
  void shortBytes(std::string_view bytes);
  // A length (u32) and the bytes.
  void longBytes(std::string_view bytes);
  const std::string& bytes() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads the fields of a payload; every read checks what is left and its
// bound first, and throws ProtocolError naming the field.
class PayloadReader {
 public:
  explicit PayloadReader(std::string_view payload) : rest_(payload) {}
  std::uint8_t u8(const char* field);
  std::uint16_t u16(const char* field);
  std::uint32_t u32(const char* field);
  std::int32_t i32(const char* field);
  std::string_view raw(std::size_t size, const char* field);
  std::string_view shortBytes(std::size_t max, const char* field);
  std::string_view longBytes(std::size_t max, const char* field);
  // shortBytes that must be UTF-8 text.
  std::string text(std::size_t max, const char* field);
  bool flag(const char* field);
  // Whatever is left, taken whole.
  std::string_view rest() { return std::exchange(rest_, {}); }
  // Throws when anything is left over.
  void end();

 private:
  std::string_view take(std::size_t size, const char* field);
  std::string_view rest_;
};

}  // namespace velloran::net
