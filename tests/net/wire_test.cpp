// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/wire.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "files/item.h"
#include "files/names.h"
#include "net/bounds.h"
#include "net/messages.h"
#include "net/pake.h"
#include "support/jpeg.h"

namespace velloran::testing {
namespace {

using net::Message;

// Builds the five bytes that open a frame: a four-byte payload length, then the type byte. Nothing
// checks the pair and no payload follows, so a test can announce lengths and types that
// net::Encode would not produce.
std::string Header(std::uint32_t length, std::uint8_t type) {
  net::PayloadWriter w;
  w.u32(length);
  w.u8(type);
  return w.take();
}

// Calls next() until it yields nothing and keeps the types in order of arrival. An empty result
// means that no whole frame was waiting; the payloads are dropped.
std::vector<net::MessageType> Types(net::FrameReader& reader) {
  std::vector<net::MessageType> out;
  while (auto f = reader.next()) out.push_back(f->type);
  return out;
}

TEST(FrameReaderTest, FramesCutAtAnyByteComeOutWhole) {
  const std::string stream = net::Encode(net::Ping{}) + net::Encode(net::Click{"Image18"}) +
                             net::Encode(net::HeroName{"Ян"}) + net::Encode(net::End{net::EndReason::Closed});
  // Piece sizes run from one byte, which cuts between all neighbouring bytes, up to the whole
  // stream in a single feed. Each size gets a new reader, so no bytes carry over.
  for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
    net::FrameReader reader;
    std::vector<net::MessageType> got;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      // substr clamps the count, so the last piece may be shorter: ten bytes in pieces of 4 go in
      // as 4, 4 and 2.
      reader.feed(std::string_view(stream).substr(at, piece));
      // Drained after each feed, while a later frame may still be half in the buffer. A large
      // piece can complete several frames at once, so a single next() per feed would not be
      // enough.
      for (auto t : Types(reader)) got.push_back(t);
    }
    EXPECT_EQ(got, (std::vector{net::MessageType::Ping, net::MessageType::Click, net::MessageType::HeroName,
                                net::MessageType::End}))
        << "pieces of " << piece;
    EXPECT_EQ(reader.pending(), 0u);
  }
}

// Only header bytes are fed, so the exception has to come from feed() and not from next() or
// Decode. A length of 3 is already too much for Ping, whose payload is empty; 0xFFFFFFFF is the
// most the field can carry, and adding the header size to it would overflow 32 bits.
TEST(FrameReaderTest, ABadHeaderIsRefusedBeforeItsPayloadComes) {
  const struct {
    const char* label;
    std::string header;
    const char* message;
  } cases[] = {
      {"unknown type", Header(0, 0x7E), "неизвестное сообщение 0x7e"},
      {"longer than its type allows", Header(3, 0x04), "слишком длинное сообщение Ping"},
      {"a click of a megabyte", Header(1u << 20, 0x30), "слишком длинное сообщение Click"},
      {"four gigabytes", Header(0xFFFFFFFFu, 0x13), "слишком длинное сообщение CharacterPortrait"},
  };
  for (const auto& c : cases) {
    net::FrameReader reader;
    try {
      reader.feed(c.header);
      // ADD_FAILURE records the failure and lets the loop go on, so one header wrongly accepted
      // does not hide the other cases.
      ADD_FAILURE() << c.label << ": taken";
    } catch (const net::ProtocolError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.label;
    }
  }
}

TEST(FrameReaderTest, ALargeFrameAnnouncedReservesNothingUntilItsBytesCome) {
  net::FrameReader reader;
  // The announced length is the picture's own limit. It fits the portrait's bound, which also has
  // room for the picture's length field, so the header is accepted and the reader waits for the
  // payload.
  reader.feed(Header(static_cast<std::uint32_t>(net::MaxFolderPictureBytes), 0x13));
  reader.feed("\xFF\xD8");
  // pending() counts the bytes that have arrived, header included: 5 + 2 = 7, however many the
  // header promised.
  EXPECT_EQ(reader.pending(), net::FrameHeaderSize + 2);
  EXPECT_FALSE(reader.next());
}

// feed() must take both frames without throwing. The first call to next() then throws already:
// with the Ping complete, the reader meets the header behind it, and that call does not hand out
// the Ping.
TEST(FrameReaderTest, ABadHeaderBehindAGoodFrameIsFoundWhenItsTurnComes) {
  net::FrameReader reader;
  reader.feed(net::Encode(net::Ping{}) + Header(0, 0x99));
  EXPECT_THROW(reader.next(), net::ProtocolError);
}

// Every message comes back as it went.
TEST(MessagesTest, EachMessageDecodesToWhatWasEncoded) {
  net::BattleDigest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(255 - i);
  const std::vector<Message> messages = {
      net::Hello{1, "кот мост гора лес"},
      net::Welcome{},
      net::Refused{net::Refusal::Paused},
      net::Ping{},
      net::End{net::EndReason::BattleOver},
      net::KeyOffer{std::string(net::MaxOfferBytes, 'o')},
      net::KeyAnswer{std::string(net::PointBytes + 2, 'a')},
      net::KeyProof{std::string(net::ProofBytes, 'p')},
      net::HeroName{"Ян"},
      net::CharacterBegin{"Крыса"},
      net::CharacterRecord{{"ab", "Крыса", std::string(net::MaxLineBytes, 'x')}},
      net::CharacterPortrait{TinyJpeg()},
      net::CharacterItem{"RightArm", "Меч", {"line1", "line2"}, TinyJpeg()},
      net::CharacterEnd{},
      net::CharacterAccepted{},
      net::CharacterRefused{"Файл испорчен"},
      net::Committed{{1, 2, 3}},
      net::Revealed{{0xFF, 0, 7}},
      net::BattleStart{digest},
      net::Click{"Image18"},
      net::Action{4294967295u, "Image4", digest},
      net::Confirmed{0, digest},
  };
  for (const Message& m : messages) {
    net::FrameReader reader;
    reader.feed(net::Encode(m));
    const auto frame = reader.next();
    ASSERT_TRUE(frame);
    // Both sides are compared as encoded bytes, so the message types need no equality operator.
    EXPECT_EQ(net::Encode(net::Decode(*frame)), net::Encode(m)) << net::TypeName(net::TypeOf(m));
  }
}

// A message with every field as full as the rules let it be, and one with a
// field a byte or a line beyond what it holds.
struct AtItsBounds {
  // Also the expected TypeName() and the last word of the reader's error message, so it must match
  // the type's name exactly.
  const char* label;
  Message largest;
  std::size_t belowTheBound;    // what the rules keep it under its type's largest payload
  std::optional<Message> over;  // none for a message of fixed size
};

std::vector<AtItsBounds> MessagesAtTheirBounds() {
  // A name's rule leaves room in its field for the name's files' endings.
  const std::size_t nameSlack = net::MaxNameBytes - LongestCharacterName;
  const std::string longestName(LongestCharacterName, 'N');
  // One byte beyond what the field holds, not merely beyond LongestCharacterName, because this
  // tries the encoder's field limit. NameAByteOverTheLongest tries the stricter name rule on the
  // decoder.
  const std::string overlongName(net::MaxNameBytes + 1, 'N');
  std::string longestSlot;
  // Only the length matters here: the longest valid slot fills the field as far as a real item
  // can, and the rest up to MaxSlotBytes goes into the item's slack.
  for (const EquipmentSlot& slot : EquipmentSlots)
    if (slot.folder.size() > longestSlot.size()) longestSlot = slot.folder;
  // FF D8 is the marker that opens a JPEG file; the filler brings the total to exactly
  // MaxFolderPictureBytes. Decode has to accept this, so its check cannot depend on a complete
  // image.
  const std::string picture = "\xFF\xD8" + std::string(net::MaxFolderPictureBytes - 2, 'j');
  const std::string line(net::MaxLineBytes, 'x');
  const std::vector<std::string> record(net::RecordLines, line), item(net::ItemLines, line);
  const std::string button(net::MaxControlNameBytes, 'B'), overlongButton(net::MaxControlNameBytes + 1, 'B');
  net::BattleDigest digest{};
  digest.fill(0xFF);
  // Each value in the last column breaks one limit alone. The record has a line too many, but its
  // lines are empty; the item keeps an allowed number of lines and makes the second a byte too
  // long. The item's slack adds two gaps: a slot 2 bytes short and a name 4 bytes short would put
  // the frame 6 below its bound.
  return {
      {"Hello", net::Hello{0xFFFF, std::string(net::MaxCodeBytes, 'c')}, 0,
       net::Hello{1, std::string(net::MaxCodeBytes + 1, 'c')}},
      {"Welcome", net::Welcome{0xFFFF}, 0, std::nullopt},
      {"Refused", net::Refused{net::Refusal::Version}, 0, std::nullopt},
      {"Ping", net::Ping{}, 0, std::nullopt},
      {"End", net::End{net::EndReason::Fault}, 0, std::nullopt},
      {"KeyOffer", net::KeyOffer{std::string(net::MaxOfferBytes, 'o')}, 0,
       net::KeyOffer{std::string(net::MaxOfferBytes + 1, 'o')}},
      {"KeyAnswer", net::KeyAnswer{std::string(net::MaxAnswerBytes, 'a')}, 0,
       net::KeyAnswer{std::string(net::MaxAnswerBytes + 1, 'a')}},
      {"KeyProof", net::KeyProof{std::string(net::ProofBytes, 'p')}, 0,
       net::KeyProof{std::string(net::ProofBytes + 1, 'p')}},
      {"HeroName", net::HeroName{longestName}, nameSlack, net::HeroName{overlongName}},
      {"CharacterBegin", net::CharacterBegin{longestName}, nameSlack, net::CharacterBegin{overlongName}},
      {"CharacterRecord", net::CharacterRecord{record}, 0,
       net::CharacterRecord{std::vector<std::string>(net::RecordLines + 1)}},
      {"CharacterPortrait", net::CharacterPortrait{picture}, 0, net::CharacterPortrait{picture + "j"}},
      {"CharacterItem", net::CharacterItem{longestSlot, longestName, item, picture},
       net::MaxSlotBytes - longestSlot.size() + nameSlack,
       net::CharacterItem{longestSlot, longestName, {item[0], line + "x"}, picture}},
      {"CharacterEnd", net::CharacterEnd{}, 0, std::nullopt},
      {"CharacterAccepted", net::CharacterAccepted{}, 0, std::nullopt},
      // A longer reason is cut, not refused: it is only shown.
      {"CharacterRefused", net::CharacterRefused{std::string(net::MaxReasonBytes, 'r')}, 0, std::nullopt},
      {"Committed", net::Committed{digest}, 0, std::nullopt},
      {"Revealed", net::Revealed{digest}, 0, std::nullopt},
      {"BattleStart", net::BattleStart{digest}, 0, std::nullopt},
      {"Click", net::Click{button}, 0, net::Click{overlongButton}},
      {"Action", net::Action{0xFFFFFFFFu, button, digest}, 0, net::Action{1, overlongButton, digest}},
      {"Confirmed", net::Confirmed{0xFFFFFFFFu, digest}, 0, std::nullopt},
  };
}

// Every type of message at its bounds fits its frame's bound, goes through and
// comes back as it went; a byte more is refused, by the encoder and, from the
// header, by the reader.
TEST(MessagesTest, EveryMessageAtItsBoundsComesBackAndAByteMoreIsRefused) {
  const std::vector<AtItsBounds> cases = MessagesAtTheirBounds();
  // A type added to Message fails here until it has its row, so keep exactly one row per type.
  ASSERT_EQ(cases.size(), std::variant_size_v<Message>);
  for (const AtItsBounds& c : cases) {
    SCOPED_TRACE(c.label);
    const net::MessageType type = net::TypeOf(c.largest);
    EXPECT_STREQ(net::TypeName(type), c.label);
    const std::size_t max = net::MaxPayload(static_cast<std::uint8_t>(type)).value();
    const std::string frame = net::Encode(c.largest);
    // A HeroName, for example, carries a two-byte length and LongestCharacterName bytes, while its
    // bound allows MaxNameBytes, so it falls short by nameSlack. Asking for equality also catches
    // a bound that is looser than the fields need.
    EXPECT_EQ(frame.size(), net::FrameHeaderSize + max - c.belowTheBound);
    net::FrameReader reader;
    reader.feed(frame);
    const auto read = reader.next();
    ASSERT_TRUE(read);
    EXPECT_EQ(net::Encode(net::Decode(*read)), frame);

    net::FrameReader longer;
    try {
      longer.feed(Header(static_cast<std::uint32_t>(max + 1), static_cast<std::uint8_t>(type)));
      ADD_FAILURE() << "a frame over the bound taken";
    } catch (const net::ProtocolError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("слишком длинное сообщение ") + c.label);
    }
    if (c.over) {
      // An overfull message is a mistake in the sending program, hence std::logic_error;
      // ProtocolError is for bytes that were received.
      EXPECT_THROW(net::Encode(*c.over), std::logic_error);
    }
  }
}

std::string Payload(const Message& m) { return net::Encode(m).substr(net::FrameHeaderSize); }

// The message is compared whole, so a payload with two faults also fixes the order of the checks:
// in SlotOverItsBound the slot is both too long and unknown, and the length must be what gets
// reported.
struct BadPayload {
  const char* label;
  net::MessageType type;
  std::string payload;
  const char* message;
};
void PrintTo(const BadPayload& c, std::ostream* os) { *os << c.label; }

class MalformedMessageTest : public ::testing::TestWithParam<BadPayload> {};

TEST_P(MalformedMessageTest, IsRefusedWithItsReason) {
  const BadPayload& c = GetParam();
  try {
    // The frame is built by hand to go round FrameReader, which would stop some cases earlier: a
    // Ping with one byte of payload already exceeds its bound of 0. Here Decode itself must notice
    // the extra byte.
    net::Decode(net::Frame{c.type, c.payload});
    ADD_FAILURE() << "taken";
  } catch (const net::ProtocolError& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// The index must lie inside the payload, since operator[] does not check it. In the Action case,
// index 9 comes after four bytes of number and two of name length, so it is the fourth letter:
// "Image4" becomes "Ima.e4".
std::string WithByte(std::string payload, std::size_t at, char byte) {
  payload[at] = byte;
  return payload;
}

net::PayloadWriter Item(const char* slot, const char* name) {
  net::PayloadWriter w;
  w.shortBytes(slot);
  w.shortBytes(name);
  return w;
}

// Writes a name field without applying the name rules. LongestCharacterName + 1 bytes still fit
// the field, so the refusal has to come from the decoder's rule for names.
std::string ShortField(const std::string& bytes) {
  net::PayloadWriter w;
  w.shortBytes(bytes);
  return w.take();
}

// Writes the fields in the order they are decoded, with the number of lines in one byte, and
// checks no rule, so three lines or an empty picture get as far as Decode. More than 255 lines
// would wrap the count.
std::string ItemPayload(const char* slot, const char* name, std::vector<std::string> lines, std::string picture) {
  net::PayloadWriter w = Item(slot, name);
  w.u8(static_cast<std::uint8_t>(lines.size()));
  for (const auto& l : lines) w.longBytes(l);
  w.longBytes(picture);
  return w.take();
}

// Payloads with zero bytes give their length, because a std::string made from a bare pointer ends
// at the first zero. A literal is split where a hex escape meets a letter from a to f: "\x03a"
// would be the single byte 0x3A. Lengths are big-endian, so 00 01 00 01 in LineAboveTheBound
// announces 65537 bytes; it must be refused for that length, not for the bytes that fail to
// follow.
INSTANTIATE_TEST_SUITE_P(
    Wire, MalformedMessageTest,
    ::testing::Values(
        BadPayload{"TrailingByte", net::MessageType::Ping, "x", "лишние байты в конце сообщения"},
        BadPayload{"CutShort", net::MessageType::Welcome, "\x01", "сообщение оборвано на поле version"},
        BadPayload{"NotOurGame", net::MessageType::Hello, "HTTP/1.1" + std::string("\x00\x01\x00\x00", 4),
                   "это не игра Velloran"},
        BadPayload{"CodeNotUtf8", net::MessageType::Hello, "VELLORAN" + std::string("\x00\x01\x00\x01\xFF", 5),
                   "поле code не в UTF-8"},
        BadPayload{"NoSuchRefusal", net::MessageType::Refused, "\x09", "неверное значение поля reason"},
        BadPayload{"NoSuchEnd", net::MessageType::End, std::string("\x00", 1), "неверное значение поля reason"},
        BadPayload{"HeroDotDot", net::MessageType::HeroName, Payload(net::Ping{}) + std::string("\x00\x02..", 4),
                   "недопустимое имя персонажа"},
        BadPayload{"CharacterWithSlash", net::MessageType::CharacterBegin,
                   std::string("\x00\x03"
                               "a/b",
                               5),
                   "недопустимое имя персонажа"},
        BadPayload{"CharacterEmpty", net::MessageType::CharacterBegin, std::string("\x00\x00", 2),
                   "недопустимое имя персонажа"},
        BadPayload{"TwentyLines", net::MessageType::CharacterRecord, std::string("\x14", 1), "слишком много строк"},
        BadPayload{"LineBreakInALine", net::MessageType::CharacterRecord,
                   std::string("\x01\x00\x00\x00\x03"
                               "a\nb",
                               8),
                   "перевод строки внутри строки файла"},
        BadPayload{"LineAboveTheBound", net::MessageType::CharacterRecord, std::string("\x01\x00\x01\x00\x01", 5),
                   "слишком длинное поле line"},
        BadPayload{"PortraitNotJpeg", net::MessageType::CharacterPortrait, std::string("\x00\x00\x00\x02PK", 6),
                   "поле portrait не картинка JPEG"},
        BadPayload{"UnknownSlot", net::MessageType::CharacterItem, ItemPayload("Tail", "Меч", {}, TinyJpeg()),
                   "неизвестное место предмета"},
        BadPayload{"ItemLeavesItsFolder", net::MessageType::CharacterItem,
                   ItemPayload("Head", "../../x", {}, TinyJpeg()), "недопустимое имя предмета"},
        BadPayload{"ThreeItemLines", net::MessageType::CharacterItem,
                   ItemPayload("Head", "Шлем", {"a", "b", "c"}, TinyJpeg()), "слишком много строк"},
        BadPayload{"ItemWithoutPicture", net::MessageType::CharacterItem, ItemPayload("Head", "Шлем", {"a"}, ""),
                   "поле picture не картинка JPEG"},
        BadPayload{"ShortDigest", net::MessageType::BattleStart, std::string(31, 'x'),
                   "сообщение оборвано на поле digest"},
        BadPayload{"ActionWithADottedButton", net::MessageType::Action,
                   WithByte(Payload(net::Action{1, "Image4", {}}), 9, '.'), "недопустимое имя в поле button"},
        BadPayload{"ConfirmedCutShort", net::MessageType::Confirmed, std::string("\x00\x00\x00\x01", 4),
                   "сообщение оборвано на поле digest"},
        BadPayload{"EmptyButton", net::MessageType::Click, std::string("\x00\x00", 2),
                   "недопустимое имя в поле button"},
        BadPayload{"NameAByteOverTheLongest", net::MessageType::HeroName,
                   ShortField(std::string(LongestCharacterName + 1, 'N')), "недопустимое имя персонажа"},
        BadPayload{"SlotOverItsBound", net::MessageType::CharacterItem,
                   ItemPayload(std::string(net::MaxSlotBytes + 1, 'S').c_str(), "Меч", {}, TinyJpeg()),
                   "слишком длинное поле slot"},
        BadPayload{"OfferWithoutItsKey", net::MessageType::KeyOffer, std::string(net::SessionIdBytes + 2, 'o'),
                   "сообщение оборвано на поле offer"},
        BadPayload{"AnswerCutShort", net::MessageType::KeyAnswer, std::string(net::PointBytes, 'a'),
                   "сообщение оборвано на поле answer"},
        BadPayload{"ProofCutShort", net::MessageType::KeyProof, std::string(net::ProofBytes - 1, 'p'),
                   "сообщение оборвано на поле proof"}));

TEST(MessagesTest, TheEncoderRefusesWhatTheDecoderWould) {
  EXPECT_THROW(net::Encode(net::HeroName{std::string(net::MaxNameBytes + 1, 'a')}), std::logic_error);
  // The lines are empty, so it is their number that breaks the rule, as in the decoder's
  // TwentyLines case.
  EXPECT_THROW(net::Encode(net::CharacterRecord{std::vector<std::string>(20)}), std::logic_error);
  EXPECT_THROW(net::Encode(net::Click{std::string(net::MaxControlNameBytes + 1, 'a')}), std::logic_error);
  EXPECT_THROW(net::Encode(net::KeyProof{std::string(net::ProofBytes + 1, 'p')}), std::logic_error);
}

// The exchange's frames are small: a longer one is refused from its header,
// before a stranger makes the host keep its bytes.
TEST(FrameReaderTest, TheExchangesFramesHaveTheirOwnBounds) {
  for (const auto& [type, max] : {std::pair{net::MessageType::KeyOffer, net::MaxOfferBytes},
                                  {net::MessageType::KeyAnswer, net::MaxAnswerBytes},
                                  {net::MessageType::KeyProof, net::ProofBytes}}) {
    // The bound is the field's size with nothing added: these payloads are raw bytes without a
    // length of their own, and the frame's length tells where they end.
    EXPECT_EQ(net::MaxPayload(static_cast<std::uint8_t>(type)), max);
    net::FrameReader reader;
    EXPECT_THROW(reader.feed(Header(static_cast<std::uint32_t>(max + 1), static_cast<std::uint8_t>(type))),
                 net::ProtocolError);
  }
}

TEST(MessagesTest, ALongRefusalIsCutOnAWholeCharacter) {
  // The cut falls inside the last letter, which goes whole.
  net::FrameReader reader;
  // "Ж" takes two bytes in UTF-8, so the reason is MaxReasonBytes + 1 long. A plain cut at the
  // limit would keep half the letter and leave invalid UTF-8; dropping it whole leaves
  // MaxReasonBytes - 1.
  reader.feed(net::Encode(net::CharacterRefused{std::string(net::MaxReasonBytes - 1, 'a') + "Ж"}));
  const auto m = net::Decode(*reader.next());
  EXPECT_EQ(std::get<net::CharacterRefused>(m).reason, std::string(net::MaxReasonBytes - 1, 'a'));
}

}  // namespace
}  // namespace velloran::testing
