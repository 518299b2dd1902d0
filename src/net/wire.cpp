// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/wire.h"

#include "net/messages.h"
#include "toolkit/utf8.h"

namespace velloran::net {
namespace {

// Turns messages into frames for the network and bytes from it back into messages, with every
// number big-endian. EncodeFrame puts a length and a type before the payload. FrameReader collects
// bytes in pieces of any size in buffer_, where start_ marks the first byte not yet taken, and
// next() hands out whole frames. PayloadWriter and PayloadReader mirror each other, so fields must
// be read in the order they were written. Bad input throws ProtocolError, while a value too big to
// send throws std::logic_error.
std::uint32_t BigEndian32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

std::string Hex(std::uint8_t v) {
  const char* digits = "0123456789abcdef";
  return std::string("0x") + digits[v >> 4] + digits[v & 15];
}

}  // namespace

std::string EncodeFrame(MessageType type, std::string_view payload) {
  const auto max = MaxPayload(static_cast<std::uint8_t>(type));
  if (!max || payload.size() > *max) throw std::logic_error(std::string("oversized frame ") + TypeName(type));
  PayloadWriter w;
  // The length counts the payload alone, so three bytes of payload make a frame of eight: 00 00 00
  // 03, the type, then the three.
  w.u32(static_cast<std::uint32_t>(payload.size()));
  w.u8(static_cast<std::uint8_t>(type));
  w.raw(payload);
  return w.take();
}

// Judges a frame by its header alone, so an unknown type or an excessive length is refused without
// waiting for the payload. With less than a header in, it does nothing.
void FrameReader::checkHeader() const {
  if (pending() < FrameHeaderSize) return;
  const std::uint32_t length = BigEndian32(buffer_.data() + start_);
  const auto type = static_cast<std::uint8_t>(buffer_[start_ + 4]);
  const auto max = MaxPayload(type);
  if (!max) throw ProtocolError("неизвестное сообщение " + Hex(type));
  if (length > *max)
    throw ProtocolError(std::string("слишком длинное сообщение ") + TypeName(static_cast<MessageType>(type)));
}

void FrameReader::feed(std::string_view bytes) {
  // Whole frames already taken are dropped before the buffer grows again.
  if (start_ > 0 && (start_ == buffer_.size() || start_ > (64u << 10))) {
    // Erasing moves the unread tail to the front, so a short taken prefix stays until it passes 64
    // KiB or nothing unread is left.
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
  checkHeader();
}

std::optional<MessageType> FrameReader::frontType() const {
  if (pending() < FrameHeaderSize) return std::nullopt;
  return static_cast<MessageType>(buffer_[start_ + 4]);
}

std::optional<std::size_t> FrameReader::frontLength() const {
  if (pending() < FrameHeaderSize) return std::nullopt;
  return BigEndian32(buffer_.data() + start_);
}

std::optional<Frame> FrameReader::next() {
  if (pending() < FrameHeaderSize) return std::nullopt;
  checkHeader();
  const std::uint32_t length = BigEndian32(buffer_.data() + start_);
  // The header is known to be in, so the subtraction cannot wrap below zero. An incomplete frame
  // leaves start_ alone, and a later call tries again.
  if (pending() - FrameHeaderSize < length) return std::nullopt;
  Frame frame{static_cast<MessageType>(buffer_[start_ + 4]), buffer_.substr(start_ + FrameHeaderSize, length)};
  start_ += FrameHeaderSize + length;
  // The next frame's header may be in already.
  checkHeader();
  return frame;
}

void PayloadWriter::u8(std::uint8_t v) { out_ += static_cast<char>(v); }
void PayloadWriter::u16(std::uint16_t v) {
  // High byte first: 500 is 0x01F4 and goes out as 01 F4.
  u8(static_cast<std::uint8_t>(v >> 8));
  u8(static_cast<std::uint8_t>(v));
}
void PayloadWriter::u32(std::uint32_t v) {
  u16(static_cast<std::uint16_t>(v >> 16));
  u16(static_cast<std::uint16_t>(v));
}
void PayloadWriter::i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
void PayloadWriter::raw(std::string_view bytes) { out_.append(bytes); }
void PayloadWriter::shortBytes(std::string_view bytes) {
  // A size of 65536 would wrap to 0 in the two-byte length, so 65535 is the most.
  if (bytes.size() > 0xFFFF) throw std::logic_error("short field too long");
  u16(static_cast<std::uint16_t>(bytes.size()));
  raw(bytes);
}
void PayloadWriter::longBytes(std::string_view bytes) {
  if (bytes.size() > 0xFFFFFFFFu) throw std::logic_error("long field too long");
  u32(static_cast<std::uint32_t>(bytes.size()));
  raw(bytes);
}

// Every read goes through this bounds check. The result is a view into the payload, not a copy,
// and is good only while those bytes live.
std::string_view PayloadReader::take(std::size_t size, const char* field) {
  if (size > rest_.size()) throw ProtocolError(std::string("сообщение оборвано на поле ") + field);
  const std::string_view out = rest_.substr(0, size);
  rest_.remove_prefix(size);
  return out;
}

std::uint8_t PayloadReader::u8(const char* field) { return static_cast<std::uint8_t>(take(1, field)[0]); }
std::uint16_t PayloadReader::u16(const char* field) {
  const std::string_view b = take(2, field);
  // Where char is signed, F4 would widen to a negative number and spoil the high byte without the
  // casts.
  return static_cast<std::uint16_t>((static_cast<unsigned char>(b[0]) << 8) | static_cast<unsigned char>(b[1]));
}
std::uint32_t PayloadReader::u32(const char* field) { return BigEndian32(take(4, field).data()); }
std::int32_t PayloadReader::i32(const char* field) { return static_cast<std::int32_t>(u32(field)); }
std::string_view PayloadReader::raw(std::size_t size, const char* field) { return take(size, field); }

std::string_view PayloadReader::shortBytes(std::size_t max, const char* field) {
  const std::size_t size = u16(field);
  // Checked before take, so a length over the limit is reported as such even when the payload is
  // also cut short.
  if (size > max) throw ProtocolError(std::string("слишком длинное поле ") + field);
  return take(size, field);
}

std::string_view PayloadReader::longBytes(std::size_t max, const char* field) {
  const std::size_t size = u32(field);
  if (size > max) throw ProtocolError(std::string("слишком длинное поле ") + field);
  return take(size, field);
}

// The limit counts bytes, not characters. The result is a copy and may outlive the payload.
std::string PayloadReader::text(std::size_t max, const char* field) {
  const std::string_view bytes = shortBytes(max, field);
  if (!tk::isUtf8(bytes)) throw ProtocolError(std::string("поле ") + field + " не в UTF-8");
  return std::string(bytes);
}

bool PayloadReader::flag(const char* field) {
  const std::uint8_t v = u8(field);
  if (v > 1) throw ProtocolError(std::string("неверное значение поля ") + field);
  return v == 1;
}

// Call after the last field; a payload longer than its fields is refused.
void PayloadReader::end() {
  if (!rest_.empty()) throw ProtocolError("лишние байты в конце сообщения");
}

}  // namespace velloran::net
