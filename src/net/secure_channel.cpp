// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/secure_channel.h"

#include <sodium.h>

#include <array>

#include "toolkit/error.h"

namespace velloran::net {
namespace {

// seal() and open() size their buffers by these constants, while libsodium reads and writes by its
// own; a mismatch must stop the build.
static_assert(RecordTagBytes == crypto_aead_chacha20poly1305_ietf_ABYTES);
static_assert(ChannelKeyBytes == crypto_aead_chacha20poly1305_ietf_KEYBYTES);

const char* FaultText(ChannelFault fault) {
  switch (fault) {
    case ChannelFault::Changed:
      return "сообщение изменено в пути";
    case ChannelFault::Lost:
      return "сообщение потеряно или переставлено в пути";
    case ChannelFault::Replayed:
      return "сообщение повторено в пути";
    case ChannelFault::TooLong:
      return "слишком длинная зашифрованная запись";
    case ChannelFault::TooShort:
      return "слишком короткая зашифрованная запись";
    case ChannelFault::Exhausted:
      return "исчерпаны номера зашифрованных записей";
  }
  // Reached only by a value that has no case above.
  return "зашифрованная запись не открылась";
}

// Reads the first byte as the highest: 00 00 01 02 gives 258. At most eight bytes fit the result.
std::uint64_t BigEndian(const unsigned char* p, std::size_t size) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v = (v << 8) | p[i];
  return v;
}

// Fills from the last byte backwards; what does not fit in `size` bytes is cut off.
void PutBigEndian(unsigned char* p, std::size_t size, std::uint64_t v) {
  for (std::size_t i = size; i-- > 0; v >>= 8) p[i] = static_cast<unsigned char>(v & 0xFF);
}

// The nonce: four zero bytes and the sequence number.
std::array<unsigned char, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> Nonce(std::uint64_t sequence) {
  std::array<unsigned char, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> nonce{};
  PutBigEndian(nonce.data() + 4, 8, sequence);
  return nonce;
}

unsigned char* Writable(std::string& s, std::size_t at) { return reinterpret_cast<unsigned char*>(s.data()) + at; }
const unsigned char* Readable(const std::string& s, std::size_t at) {
  return reinterpret_cast<const unsigned char*>(s.data()) + at;
}

}  // namespace

ChannelError::ChannelError(ChannelFault fault) : ProtocolError(FaultText(fault)), fault_(fault) {}

SecureChannel::SecureChannel(const ChannelKeys& keys) : keys_(keys) {
  // sodium_init() returns 1 when it has run before, so each channel may call it; only a negative
  // result is a failure.
  if (sodium_init() < 0) throw tk::Error("Не удалось запустить шифрование сетевого боя");
}

SecureChannel::~SecureChannel() { Wipe(buffer_.data(), buffer_.size()); }

// Does not return. The fault is kept so that later calls of open() report the same one, and the
// unfinished record is wiped before it is dropped.
void SecureChannel::fail(ChannelFault fault) {
  broken_ = true;
  fault_ = fault;
  Wipe(buffer_.data(), buffer_.size());
  buffer_.clear();
  throw ChannelError(fault);
}

// Cuts the text into records of at most MaxRecordPlainBytes, each a 4-byte length, an 8-byte
// number, the encrypted text and its tag. Empty text gives no record and uses no number.
std::string SecureChannel::seal(std::string_view plain) {
  // A direction broken by what came does not break this one: the side may
  // still say why it ends.
  std::string out;
  while (!plain.empty()) {
    const std::string_view piece = plain.substr(0, MaxRecordPlainBytes);
    plain.remove_prefix(piece.size());
    // Checked before the number is used, so sent_ cannot wrap to 0 and repeat a nonce under the
    // same key, which would break the cipher's protection.
    if (sent_ == UINT64_MAX) fail(ChannelFault::Exhausted);
    const std::size_t at = out.size();
    // Growing may move the string's storage, so the header pointer is taken only afterwards, from
    // the offset.
    out.resize(at + RecordHeaderBytes + piece.size() + RecordTagBytes);
    unsigned char* header = Writable(out, at);
    // The length counts the tag but not the header: 5 bytes of text with the 16-byte tag give 21.
    PutBigEndian(header, 4, piece.size() + RecordTagBytes);
    PutBigEndian(header + 4, 8, sent_);
    const auto nonce = Nonce(sent_);
    // The header goes in as additional data: it stays readable, but the tag covers it too.
    crypto_aead_chacha20poly1305_ietf_encrypt(
        header + RecordHeaderBytes, nullptr, reinterpret_cast<const unsigned char*>(piece.data()), piece.size(), header,
        RecordHeaderBytes, nullptr, nonce.data(), keys_.send.bytes.data());
    ++sent_;
  }
  return out;
}

// The body's length from a header in front of the buffer, checked; 0 while
// the header is not in.
std::size_t SecureChannel::checkHeader() const {
  // The length is returned just as it came; open() holds it against the limits.
  if (buffer_.size() < RecordHeaderBytes) return 0;
  return static_cast<std::size_t>(BigEndian(Readable(buffer_, 0), 4));
}

// Takes bytes cut anywhere: part of a record, or several at once. Returns the text of the records
// completed by this call, perhaps none. If one fails, the exception also takes the text opened
// before it in the same call.
std::string SecureChannel::open(std::string_view bytes) {
  if (broken_) throw ChannelError(fault_);
  std::string plain;
  std::size_t at = 0;  // the next byte of `bytes` to take
  while (true) {
    // Bytes go into the buffer only as far as the record in front needs them.
    const std::size_t want = buffer_.size() < RecordHeaderBytes ? RecordHeaderBytes : RecordHeaderBytes + checkHeader();
    const std::size_t take = std::min(want - buffer_.size(), bytes.size() - at);
    buffer_.append(bytes.substr(at, take));
    at += take;
    // The input has run out; the partial record stays in buffer_ for the next call.
    if (buffer_.size() < want) break;
    const std::size_t body = checkHeader();
    // True only on the pass that completes the header. An accepted body is at least a tag long, so
    // the next pass wants more than the header. Checking here keeps an overlong record from being
    // collected at all.
    if (want == RecordHeaderBytes) {
      if (body < RecordTagBytes) fail(ChannelFault::TooShort);
      if (body > MaxRecordBodyBytes) fail(ChannelFault::TooLong);
      continue;  // now for the body
    }
    const std::uint64_t sequence = BigEndian(Readable(buffer_, 4), 8);
    // received_ is the number expected next: at 5, a 4 is a repeat and a 6 means one is missing.
    // This runs before decryption, so a number altered on the way is reported as one of these, not
    // as Changed.
    if (sequence < received_) fail(ChannelFault::Replayed);
    if (sequence > received_) fail(ChannelFault::Lost);
    const auto nonce = Nonce(sequence);
    const std::size_t from = plain.size();
    // Cannot go below zero, since the header check refused bodies shorter than the tag.
    plain.resize(from + body - RecordTagBytes);
    unsigned long long opened = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(Writable(plain, from), &opened, nullptr,
                                                  Readable(buffer_, RecordHeaderBytes), body, Readable(buffer_, 0),
                                                  RecordHeaderBytes, nonce.data(), keys_.receive.bytes.data()) != 0) {
      // Wipes all text gathered in this call, including that of records which opened properly.
      Wipe(plain.data(), plain.size());
      fail(ChannelFault::Changed);
    }
    // The next pass starts on a fresh header, with whatever is left of `bytes`.
    buffer_.clear();
    if (received_ == UINT64_MAX) fail(ChannelFault::Exhausted);
    ++received_;
  }
  return plain;
}

}  // namespace velloran::net
