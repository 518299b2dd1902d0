// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/messages.h"

#include <type_traits>

#include "files/item.h"
#include "files/names.h"
#include "net/pake.h"
#include "toolkit/utf8.h"

namespace velloran::net {
namespace {

// Every field is written within the bound its reader checks; going past one is
// the game's own mistake, never the peer's.
void Check(bool ok, const char* field) {
  if (!ok) throw std::logic_error(std::string("field beyond its bound: ") + field);
}

void PutText(PayloadWriter& w, std::string_view text, std::size_t max, const char* field) {
  Check(text.size() <= max, field);
  w.shortBytes(text);
}

void PutLong(PayloadWriter& w, std::string_view bytes, std::size_t max, const char* field) {
  Check(bytes.size() <= max, field);
  w.longBytes(bytes);
}

void PutLines(PayloadWriter& w, const std::vector<std::string>& lines, std::size_t maxLines) {
  Check(lines.size() <= maxLines, "lines");
  w.u8(static_cast<std::uint8_t>(lines.size()));
  for (const std::string& line : lines) PutLong(w, line, MaxLineBytes, "line");
}

std::vector<std::string> GetLines(PayloadReader& r, std::size_t maxLines) {
  const std::size_t count = r.u8("lines");
  if (count > maxLines) throw ProtocolError("слишком много строк");
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view line = r.longBytes(MaxLineBytes, "line");
    // A line break would make two lines of one when the file is written.
    if (line.find('\n') != std::string_view::npos) throw ProtocolError("перевод строки внутри строки файла");
    lines.emplace_back(line);
  }
  return lines;
}

std::string GetCharacterName(PayloadReader& r, const char* field) {
  std::string name = r.text(MaxNameBytes, field);
  if (CharacterNameProblem(name)) throw ProtocolError("недопустимое имя персонажа");
  return name;
}

std::string GetControlName(PayloadReader& r, const char* field) {
  std::string name = r.text(MaxControlNameBytes, field);
  if (!IsControlName(name)) throw ProtocolError(std::string("недопустимое имя в поле ") + field);
  return name;
}

bool LooksLikeJpeg(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8;
}

std::string GetJpeg(PayloadReader& r, std::size_t max, const char* field) {
  const std::string_view bytes = r.longBytes(max, field);
  if (!LooksLikeJpeg(bytes)) throw ProtocolError(std::string("поле ") + field + " не картинка JPEG");
  return std::string(bytes);
}

// A message of the key exchange: the rest of the payload, which the frame's
// bound keeps within its largest size.
std::string GetExchangeBytes(PayloadReader& r, std::size_t least, const char* field) {
  const std::string_view bytes = r.rest();
  if (bytes.size() < least) throw ProtocolError(std::string("сообщение оборвано на поле ") + field);
  return std::string(bytes);
}

template <std::size_t N>
void PutBytes(PayloadWriter& w, const std::array<std::uint8_t, N>& bytes) {
  w.raw(std::string_view(reinterpret_cast<const char*>(bytes.data()), N));
}

template <std::size_t N>
std::array<std::uint8_t, N> GetBytes(PayloadReader& r, const char* field) {
  const std::string_view bytes = r.raw(N, field);
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<std::uint8_t>(bytes[i]);
  return out;
}

template <typename E>
E GetEnum(PayloadReader& r, std::uint8_t first, std::uint8_t last, const char* field) {
  const std::uint8_t v = r.u8(field);
  if (v < first || v > last) throw ProtocolError(std::string("неверное значение поля ") + field);
  return static_cast<E>(v);
}

struct Encoder {
  PayloadWriter& w;
  void operator()(const Hello& m) {
    w.raw(Magic);
    w.u16(m.version);
    PutText(w, m.code, MaxCodeBytes, "code");
  }
  void operator()(const Welcome& m) { w.u16(m.version); }
  void operator()(const Refused& m) { w.u8(static_cast<std::uint8_t>(m.reason)); }
  void operator()(const Ping&) {}
  void operator()(const End& m) { w.u8(static_cast<std::uint8_t>(m.reason)); }
  void operator()(const KeyOffer& m) { w.raw(m.bytes); }
  void operator()(const KeyAnswer& m) { w.raw(m.bytes); }
  void operator()(const KeyProof& m) { w.raw(m.bytes); }
  void operator()(const HeroName& m) { PutText(w, m.name, MaxNameBytes, "name"); }
  void operator()(const CharacterBegin& m) { PutText(w, m.name, MaxNameBytes, "name"); }
  void operator()(const CharacterRecord& m) { PutLines(w, m.lines, RecordLines); }
  void operator()(const CharacterPortrait& m) { PutLong(w, m.jpeg, MaxFolderPictureBytes, "portrait"); }
  void operator()(const CharacterItem& m) {
    PutText(w, m.slot, MaxSlotBytes, "slot");
    PutText(w, m.name, MaxNameBytes, "item");
    PutLines(w, m.lines, ItemLines);
    PutLong(w, m.picture, MaxFolderPictureBytes, "picture");
  }
  void operator()(const CharacterEnd&) {}
  void operator()(const CharacterAccepted&) {}
  void operator()(const CharacterRefused& m) {
    // A long reason is cut rather than refused: it is only shown.
    std::string_view reason = m.reason;
    if (reason.size() > MaxReasonBytes) reason = reason.substr(0, MaxReasonBytes);
    while (!reason.empty() && !tk::isUtf8(reason)) reason.remove_suffix(1);
    w.shortBytes(reason);
  }
  void operator()(const Committed& m) { PutBytes(w, m.commitment); }
  void operator()(const Revealed& m) { PutBytes(w, m.secret); }
  void operator()(const BattleStart& m) { PutBytes(w, m.digest); }
  void operator()(const Click& m) { PutText(w, m.button, MaxControlNameBytes, "button"); }
  void operator()(const Action& m) {
    w.u32(m.sequence);
    PutText(w, m.button, MaxControlNameBytes, "button");
    PutBytes(w, m.digest);
  }
  void operator()(const Confirmed& m) {
    w.u32(m.sequence);
    PutBytes(w, m.digest);
  }
};

Message DecodePayload(MessageType type, PayloadReader& r) {
  switch (type) {
    case MessageType::Hello: {
      if (r.raw(Magic.size(), "magic") != Magic) throw ProtocolError("это не игра Velloran");
      Hello m;
      m.version = r.u16("version");
      m.code = r.text(MaxCodeBytes, "code");
      return m;
    }
    case MessageType::Welcome:
      return Welcome{r.u16("version")};
    case MessageType::Refused:
      return Refused{GetEnum<Refusal>(r, 1, 4, "reason")};
    case MessageType::Ping:
      return Ping{};
    case MessageType::End:
      return End{GetEnum<EndReason>(r, 1, 3, "reason")};
    case MessageType::KeyOffer:
      return KeyOffer{GetExchangeBytes(r, SessionIdBytes + PointBytes + 2, "offer")};
    case MessageType::KeyAnswer:
      return KeyAnswer{GetExchangeBytes(r, PointBytes + 2, "answer")};
    case MessageType::KeyProof:
      return KeyProof{GetExchangeBytes(r, ProofBytes, "proof")};
    case MessageType::HeroName:
      return HeroName{GetCharacterName(r, "name")};
    case MessageType::CharacterBegin:
      return CharacterBegin{GetCharacterName(r, "name")};
    case MessageType::CharacterRecord:
      return CharacterRecord{GetLines(r, RecordLines)};
    case MessageType::CharacterPortrait:
      return CharacterPortrait{GetJpeg(r, MaxFolderPictureBytes, "portrait")};
    case MessageType::CharacterItem: {
      CharacterItem m;
      m.slot = r.text(MaxSlotBytes, "slot");
      if (!FindEquipmentSlot(m.slot)) throw ProtocolError("неизвестное место предмета");
      m.name = r.text(MaxNameBytes, "item");
      // The item's files are named after it, like a character's.
      if (CharacterNameProblem(m.name)) throw ProtocolError("недопустимое имя предмета");
      m.lines = GetLines(r, ItemLines);
      m.picture = GetJpeg(r, MaxFolderPictureBytes, "picture");
      return m;
    }
    case MessageType::CharacterEnd:
      return CharacterEnd{};
    case MessageType::CharacterAccepted:
      return CharacterAccepted{};
    case MessageType::CharacterRefused:
      return CharacterRefused{r.text(MaxReasonBytes, "reason")};
    case MessageType::Committed:
      return Committed{GetBytes<CommitmentBytes>(r, "commitment")};
    case MessageType::Revealed:
      return Revealed{GetBytes<SecretBytes>(r, "secret")};
    case MessageType::BattleStart:
      return BattleStart{GetBytes<DigestBytes>(r, "digest")};
    case MessageType::Click:
      return Click{GetControlName(r, "button")};
    case MessageType::Action: {
      Action m;
      m.sequence = r.u32("sequence");
      m.button = GetControlName(r, "button");
      m.digest = GetBytes<DigestBytes>(r, "digest");
      return m;
    }
    case MessageType::Confirmed: {
      Confirmed m;
      m.sequence = r.u32("sequence");
      m.digest = GetBytes<DigestBytes>(r, "digest");
      return m;
    }
  }
  throw ProtocolError("неизвестное сообщение");
}

template <typename T>
constexpr MessageType TypeFor();
#define VELLORAN_MESSAGE(T)            \
  template <>                          \
  constexpr MessageType TypeFor<T>() { \
    return MessageType::T;             \
  }
VELLORAN_MESSAGE(Hello)
VELLORAN_MESSAGE(Welcome)
VELLORAN_MESSAGE(Refused)
VELLORAN_MESSAGE(Ping)
VELLORAN_MESSAGE(End)
VELLORAN_MESSAGE(KeyOffer)
VELLORAN_MESSAGE(KeyAnswer)
VELLORAN_MESSAGE(KeyProof)
VELLORAN_MESSAGE(HeroName)
VELLORAN_MESSAGE(CharacterBegin)
VELLORAN_MESSAGE(CharacterRecord)
VELLORAN_MESSAGE(CharacterPortrait)
VELLORAN_MESSAGE(CharacterItem)
VELLORAN_MESSAGE(CharacterEnd)
VELLORAN_MESSAGE(CharacterAccepted)
VELLORAN_MESSAGE(CharacterRefused)
VELLORAN_MESSAGE(Committed)
VELLORAN_MESSAGE(Revealed)
VELLORAN_MESSAGE(BattleStart)
VELLORAN_MESSAGE(Click)
VELLORAN_MESSAGE(Action)
VELLORAN_MESSAGE(Confirmed)
#undef VELLORAN_MESSAGE

}  // namespace

bool IsControlName(std::string_view name) {
  if (name.empty() || name.size() > MaxControlNameBytes) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

MessageType TypeOf(const Message& message) {
  return std::visit([](const auto& m) { return TypeFor<std::decay_t<decltype(m)>>(); }, message);
}

std::string Encode(const Message& message) {
  PayloadWriter w;
  std::visit(Encoder{w}, message);
  return EncodeFrame(TypeOf(message), w.bytes());
}

Message Decode(const Frame& frame) {
  PayloadReader r(frame.payload);
  Message m = DecodePayload(frame.type, r);
  r.end();
  return m;
}

}  // namespace velloran::net
