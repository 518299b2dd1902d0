// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/secure_channel.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <string>
#include <vector>

#include "net/hex.h"
#include "net/wire.h"

namespace velloran::testing {
namespace {

using namespace net;

// libsodium's ChaCha20-Poly1305 is RFC 8439's: its example of the AEAD, section 2.8.2.
TEST(SecureChannelTest, TheCipherIsRfc8439s) {
  // The key is the 32 bytes 0x80 up to 0x9f. The loop counts in int, because a signed char would
  // overflow at 0x80; the cast back to char keeps the bits.
  std::string key;
  for (int i = 0x80; i <= 0x9f; ++i) key += static_cast<char>(i);
  const std::string nonce = FromHex("070000004041424344454647");
  const std::string aad = FromHex("50515253c0c1c2c3c4c5c6c7");
  const std::string plain =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen would "
      "be it.";
  // The output holds the ciphertext, as long as the plain text, and the 16-byte tag behind it. The
  // expected hex follows the same split: 114 bytes of ciphertext in its first three lines, the tag
  // in the last.
  std::string sealed(plain.size() + crypto_aead_chacha20poly1305_ietf_ABYTES, '\0');
  const auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
  // sodium_init gives 0 the first time and 1 when the library is already set up, so a test run
  // after others must take both. Only a negative result is a failure.
  ASSERT_EQ(sodium_init() >= 0, true);
  // The first null declines the output length, which is already known from the plain size and the
  // tag. The second stands for the secret nonce, which this construction does not use.
  crypto_aead_chacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(sealed.data()), nullptr, bytes(plain),
                                            plain.size(), bytes(aad), aad.size(), nullptr, bytes(nonce), bytes(key));
  EXPECT_EQ(ToHex(sealed),
            "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92728b"
            "1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc"
            "3ff4def08e4b7a9de576d26586cec64b6116"
            "1ae10b594f09e26a7e902ecbd0600691");
}

ChannelKeys Keys(unsigned char send, unsigned char receive) {
  ChannelKeys keys;
  keys.send.bytes.fill(send);
  keys.receive.bytes.fill(receive);
  return keys;
}

// The two ends of one channel.
struct Ends {
  // The keys are crossed: the guest sends with 1, which the host receives with, and the host sends
  // with 2. Give both ends the same order and neither could open what the other seals.
  SecureChannel guest{Keys(1, 2)};
  SecureChannel host{Keys(2, 1)};
};

std::string Frames() {
  return EncodeFrame(MessageType::Click, "\x00\x07Image18") + EncodeFrame(MessageType::Ping, "") +
         EncodeFrame(MessageType::CharacterPortrait, std::string(4, '\0') + std::string(200000, 'j'));
}

TEST(SecureChannelTest, FramesComeOutAsTheyWentInWhateverThePieces) {
  // The pieces run from a single byte, which splits headers and bodies alike, to a megabyte, which
  // brings the whole wire of some 200 KB in one call.
  for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{13}, std::size_t{4096}, std::size_t{1} << 20}) {
    SCOPED_TRACE(piece);
    Ends ends;
    // The three frames are sealed as one run of bytes, so records need not begin or end where
    // frames do. Putting the frames together again is the FrameReader's work further down.
    const std::string wire = ends.guest.seal(Frames());
    // A frame longer than a record goes in several.
    EXPECT_GT(wire.size(), Frames().size() + 3 * (RecordHeaderBytes + RecordTagBytes));
    std::string plain;
    for (std::size_t at = 0; at < wire.size(); at += piece) {
      plain += ends.host.open(std::string_view(wire).substr(at, piece));
      // However the pieces fall, the host may hold back no more than one unfinished record. An end
      // that hoarded the large frame until it was whole would fail here.
      EXPECT_LE(ends.host.pending(), RecordHeaderBytes + MaxRecordBodyBytes);
    }
    EXPECT_EQ(plain, Frames());
    EXPECT_EQ(ends.host.pending(), 0u);
    FrameReader reader;
    reader.feed(plain);
    EXPECT_EQ(reader.next()->type, MessageType::Click);
    EXPECT_EQ(reader.next()->type, MessageType::Ping);
    // The portrait's payload is 4 zero bytes and 200000 letters, so 200004 bytes must come back.
    EXPECT_EQ(reader.next()->payload.size(), 200004u);
  }
  Ends ends;
  EXPECT_EQ(ends.host.open(ends.guest.seal("")), "");
  EXPECT_EQ(ends.guest.open(ends.host.seal("back")), "back");
}

TEST(SecureChannelTest, TheFramesDoNotShowOnTheWire) {
  Ends ends;
  const std::string wire = ends.guest.seal(EncodeFrame(MessageType::Click, "\x00\x07Image18"));
  EXPECT_EQ(wire.find("Image18"), std::string::npos);
  // The same bytes sealed twice look nothing alike.
  const std::string once = ends.guest.seal("same"), twice = ends.guest.seal("same");
  // The header is left out of the comparison: it carries the record's number, which differs
  // between the two anyway and would prove nothing about the encryption.
  EXPECT_NE(once.substr(RecordHeaderBytes), twice.substr(RecordHeaderBytes));
}

struct Tamper {
  const char* name;
  // Four records as the guest sent them, to what reaches the host.
  std::function<std::string(const std::vector<std::string>&)> path;
  ChannelFault fault;
  const char* message;
};

TEST(SecureChannelTest, WhatThePathDoesToTheRecordsEndsTheChannelSayingWhat) {
  // The record is taken by value, so the caller's list keeps its original. XOR with 1 changes
  // exactly one bit, whatever the byte was.
  const auto flip = [](std::string r, std::size_t at) {
    r[at] = static_cast<char>(r[at] ^ 0x01);
    return r;
  };
  // After r[0] the host waits for number 1. A higher number, such as r[2] arriving next, means
  // Lost; a lower one, such as r[0] coming again, means Replayed. A number that fits but a tag
  // that does not means Changed. The 64 zero bytes behind the altered length let the host complete
  // a record instead of waiting for more.
  const Tamper cases[] = {
      {"ABitOfAFrameFlipped", [&](auto& r) { return r[0] + flip(r[1], RecordHeaderBytes + 2); }, ChannelFault::Changed,
       "сообщение изменено в пути"},
      {"ABitOfTheTagFlipped", [&](auto& r) { return r[0] + flip(r[1], r[1].size() - 1); }, ChannelFault::Changed,
       "сообщение изменено в пути"},
      {"ARecordDropped", [](auto& r) { return r[0] + r[2]; }, ChannelFault::Lost,
       "сообщение потеряно или переставлено в пути"},
      {"TwoRecordsSwapped", [](auto& r) { return r[0] + r[2] + r[1]; }, ChannelFault::Lost,
       "сообщение потеряно или переставлено в пути"},
      {"ARecordReplayed", [](auto& r) { return r[0] + r[1] + r[1]; }, ChannelFault::Replayed,
       "сообщение повторено в пути"},
      {"AnOldRecordReplayedLater", [](auto& r) { return r[0] + r[1] + r[2] + r[0]; }, ChannelFault::Replayed,
       "сообщение повторено в пути"},
      {"ASequenceNumberMadeToFit",
       [](auto& r) {
         std::string third = r[2];
         // Byte 11 is the last of the header: 4 bytes of length, then 8 of number. Record 2 now
         // claims to be 1 and passes the check of order, but its tag was made for number 2.
         third[11] = 1;  // the number the host waits for
         return r[0] + third;
       },
       ChannelFault::Changed, "сообщение изменено в пути"},
      {"TheLengthMadeShorter", [&](auto& r) { return r[0] + flip(r[1], 3) + std::string(64, '\0'); },
       ChannelFault::Changed, "сообщение изменено в пути"},
  };
  for (const Tamper& c : cases) {
    SCOPED_TRACE(c.name);
    // Both ends are made anew for each case, since a fault ends the host's channel for good.
    Ends ends;
    std::vector<std::string> records;
    for (const char* frame : {"first frame", "second frame", "third frame", "fourth frame"})
      records.push_back(ends.guest.seal(frame));
    const std::string arrived = c.path(records);
    try {
      ends.host.open(arrived);
      ADD_FAILURE() << "taken";
    } catch (const ChannelError& e) {
      EXPECT_EQ(e.fault(), c.fault);
      EXPECT_STREQ(e.what(), c.message);
    }
    // A broken channel stays broken, even for what would have opened; what
    // it seals still opens on the other side, to say why the duel ends.
    EXPECT_THROW(ends.host.open(records[3]), ChannelError);
    EXPECT_EQ(ends.guest.open(ends.host.seal("why")), "why");
  }
}

TEST(SecureChannelTest, ARecordSentBackOrSealedWithAnotherKeyDoesNotOpen) {
  Ends ends;
  const std::string record = ends.guest.seal("to the host");
  EXPECT_THROW(ends.guest.open(record), ChannelError);  // reflected to its sender
  // The stranger's first record has the number 0, which the host is waiting for, so it is the key
  // alone that gives it away: sealed with 9, opened with 1.
  SecureChannel stranger(Keys(9, 9));
  try {
    ends.host.open(stranger.seal("from someone else"));
    ADD_FAILURE() << "taken";
  } catch (const ChannelError& e) {
    EXPECT_EQ(e.fault(), ChannelFault::Changed);
  }
}

TEST(SecureChannelTest, ARecordsLengthIsCheckedFromItsHeaderAlone) {
  const auto header = [](std::uint32_t length) {
    std::string h;
    // The length goes highest byte first: 0xFFFFFFFF fills all four bytes, while 15 would be 00 00
    // 00 0F. The eight zero bytes after it are the number of a first record.
    for (int shift = 24; shift >= 0; shift -= 8) h += static_cast<char>((length >> shift) & 0xFF);
    return h + std::string(8, '\0');
  };
  // The length counts the body with its tag, so the allowed range runs from RecordTagBytes to
  // MaxRecordBodyBytes. The cases stand just outside both ends, and at the extremes 0 and
  // 0xFFFFFFFF.
  const struct {
    const char* name;
    std::uint32_t length;
    ChannelFault fault;
    const char* message;
  } cases[] = {
      {"Huge", 0xFFFFFFFFu, ChannelFault::TooLong, "слишком длинная зашифрованная запись"},
      {"OneMoreThanARecord", MaxRecordBodyBytes + 1, ChannelFault::TooLong, "слишком длинная зашифрованная запись"},
      {"Empty", 0, ChannelFault::TooShort, "слишком короткая зашифрованная запись"},
      {"LessThanATag", RecordTagBytes - 1, ChannelFault::TooShort, "слишком короткая зашифрованная запись"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ends ends;
    const std::string h = header(c.length);
    // One byte short of a header is no fault, just not enough yet. The last header byte brings the
    // fault, though not a byte of the body has come.
    EXPECT_EQ(ends.host.open(h.substr(0, RecordHeaderBytes - 1)), "");
    try {
      ends.host.open(h.substr(RecordHeaderBytes - 1));
      ADD_FAILURE() << "taken";
    } catch (const ChannelError& e) {
      EXPECT_EQ(e.fault(), c.fault);
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(ends.host.pending(), 0u);
  }
  // The largest record is taken.
  Ends ends;
  // This much plain text fills one record to the brim, so the wire is one header and one full
  // body. One byte more in the length is the TooLong case above.
  const std::string big(MaxRecordPlainBytes, 'b');
  const std::string wire = ends.guest.seal(big);
  EXPECT_EQ(wire.size(), RecordHeaderBytes + MaxRecordBodyBytes);
  EXPECT_EQ(ends.host.open(wire), big);
}

}  // namespace
}  // namespace velloran::testing
