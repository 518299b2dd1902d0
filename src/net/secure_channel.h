// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The duel's encrypted channel, between the network's bytes and the frame
// reader: the frames go in as they are made (EncodeFrame) and come out as they
// were sent, in records that are encrypted and authenticated. A record is a
// four-byte big-endian length of what follows its header, an eight-byte
// sequence number, and the frames' bytes sealed with ChaCha20-Poly1305 (RFC
// 8439, from libsodium), its nonce the sequence number, its associated data the
// header. Each direction has its own key and counts from 0, so a record
// changed, dropped, replayed, reordered or sent back to its sender on the path
// fails to open, and the duel ends with a message saying which.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/pake.h"
#include "net/wire.h"

namespace velloran::net {

inline constexpr std::size_t RecordHeaderBytes = 12;
inline constexpr std::size_t RecordTagBytes = 16;
// The most a record seals; a longer frame goes in several records.
inline constexpr std::size_t MaxRecordPlainBytes = 64u << 10;
inline constexpr std::size_t MaxRecordBodyBytes = MaxRecordPlainBytes + RecordTagBytes;

enum class ChannelFault {
  Changed,    // the record does not open: changed on the path, or not sealed with this channel's key
  Lost,       // a record came after one that never did: dropped or reordered on the path
  Replayed,   // a record came again
  TooLong,    // a header announcing more than a record holds
  TooShort,   // a header announcing less than a tag
  Exhausted,  // the sequence numbers ran out
};

// The channel cannot go on. The message is Russian, for the box that ends the
// duel, like every ProtocolError's.
class ChannelError : public ProtocolError {
 public:
  explicit ChannelError(ChannelFault fault);
  ChannelFault fault() const { return fault_; }

 private:
  ChannelFault fault_;
};

class SecureChannel {
 public:
  explicit SecureChannel(const ChannelKeys& keys);
  ~SecureChannel();
  SecureChannel(const SecureChannel&) = delete;
  SecureChannel& operator=(const SecureChannel&) = delete;

  // The bytes to send for these (frames' bytes, any amount); still after a
  // record that came did not open, so the side can say why it ends.
  std::string seal(std::string_view plain);
  // Bytes from the network, in pieces of any size; returns the frames' bytes
  // the records completed so far (for FrameReader::feed). A record's length is
  // checked from its header before a byte of it is kept. Throws ChannelError,
  // and the same again on every later call: a broken channel stays broken.
  std::string open(std::string_view bytes);
  // Bytes held for a record not yet whole.
  std::size_t pending() const { return buffer_.size(); }

 private:
  std::size_t checkHeader() const;
  void fail(ChannelFault fault);
  ChannelKeys keys_;
  std::uint64_t sent_ = 0, received_ = 0;
  std::string buffer_;
  bool broken_ = false;
  ChannelFault fault_ = ChannelFault::Changed;
};

}  // namespace velloran::net
