// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/messages.h"

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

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

// What a text must be besides UTF-8 within its bound, and what the reader says
// of one that is not.
struct TextRule {
  // Null when the text has no rule beyond its bound; Reading::text tests for that before it calls.
  bool (*holds)(std::string_view text);
  const char* refusal;
};
constexpr TextRule AnyText{nullptr, nullptr};
constexpr TextRule CharacterName{[](std::string_view name) { return !CharacterNameProblem(name); },
                                 "недопустимое имя персонажа"};
// The item's files are named after it, like a character's.
constexpr TextRule ItemName{[](std::string_view name) { return !CharacterNameProblem(name); },
                            "недопустимое имя предмета"};
constexpr TextRule SlotName{[](std::string_view slot) { return FindEquipmentSlot(slot) != nullptr; },
                            "неизвестное место предмета"};
constexpr TextRule ButtonName{IsControlName, "недопустимое имя в поле button"};

// The kinds of field, as each of the three walks over a layout takes them:
// writing a message, reading one, and measuring the largest payload.

class Writing {
 public:
  explicit Writing(PayloadWriter& w) : w_(w) {}
  void magic() { w_.raw(Magic); }
  void u16(std::uint16_t v, const char*) { w_.u16(v); }
  void u32(std::uint32_t v, const char*) { w_.u32(v); }
  template <typename E>
  void choice(E v, E, E, const char*) {
    // The two bounds are left to the reader, which checks them against the byte it gets.
    w_.u8(static_cast<std::uint8_t>(v));
  }
  void text(const std::string& text, std::size_t max, const char* field, TextRule = AnyText) {
    // Only the length is checked on this side. The rule is an unnamed parameter here, applied when
    // the text is read.
    Check(text.size() <= max, field);
    w_.shortBytes(text);
  }
  // A long text is cut rather than refused, on a whole character: it is only shown.
  void shown(const std::string& text, std::size_t max, const char*) {
    std::string_view cut = text;
    // The cut may fall inside a character, which the loop below then removes byte by byte. With a
    // bound of 5, three Cyrillic letters of two bytes each are cut to 5 bytes, then to 4, which
    // leaves two whole letters.
    if (cut.size() > max) cut = cut.substr(0, max);
    while (!cut.empty() && !tk::isUtf8(cut)) cut.remove_suffix(1);
    w_.shortBytes(cut);
  }
  void jpeg(const std::string& bytes, const char* field) {
    Check(bytes.size() <= MaxFolderPictureBytes, field);
    w_.longBytes(bytes);
  }
  void lines(const std::vector<std::string>& lines, std::size_t maxLines) {
    Check(lines.size() <= maxLines, "lines");
    // The count travels in one byte, so a layout's maxLines must not exceed 255, or the cast would
    // lose its high bits.
    w_.u8(static_cast<std::uint8_t>(lines.size()));
    for (const std::string& line : lines) {
      Check(line.size() <= MaxLineBytes, "line");
      w_.longBytes(line);
    }
  }
  template <std::size_t N>
  void bytes(const std::array<std::uint8_t, N>& bytes, const char*) {
    // No length goes in front: N is part of the field's type, and the reader asks for the same N.
    w_.raw(std::string_view(reinterpret_cast<const char*>(bytes.data()), N));
  }
  void exchange(const std::string& bytes, std::size_t, std::size_t max, const char* field) {
    Check(bytes.size() <= max, field);
    // Written without a length, since the reader takes all that remains of the payload. Such a
    // field must therefore be the last of its layout.
    w_.raw(bytes);
  }

 private:
  PayloadWriter& w_;
};

// Mirrors Writing call for call, but takes each field by reference and fills it. The first value
// that breaks its bound or rule leaves by exception, so a message filled only in part never
// reaches the caller of Decode.
class Reading {
 public:
  explicit Reading(PayloadReader& r) : r_(r) {}
  void magic() {
    if (r_.raw(Magic.size(), "magic") != Magic) throw ProtocolError("это не игра Velloran");
  }
  void u16(std::uint16_t& v, const char* field) { v = r_.u16(field); }
  void u32(std::uint32_t& v, const char* field) { v = r_.u32(field); }
  template <typename E>
  void choice(E& v, E first, E last, const char* field) {
    const std::uint8_t byte = r_.u8(field);
    // Compared as a byte before the cast, so a value outside the range never becomes an
    // enumerator. For Refusal the range is 1 to 4, and both 0 and 5 are refused. This holds only
    // for enums numbered without gaps.
    if (byte < static_cast<std::uint8_t>(first) || byte > static_cast<std::uint8_t>(last))
      throw ProtocolError(std::string("неверное значение поля ") + field);
    v = static_cast<E>(byte);
  }
  void text(std::string& text, std::size_t max, const char* field, TextRule rule = AnyText) {
    text = r_.text(max, field);
    if (rule.holds && !rule.holds(text)) throw ProtocolError(rule.refusal);
  }
  void shown(std::string& text, std::size_t max, const char* field) { text = r_.text(max, field); }
  void jpeg(std::string& bytes, const char* field) {
    const std::string_view read = r_.longBytes(MaxFolderPictureBytes, field);
    // A JPEG begins with the bytes FF D8. The size is tested first so that both bytes exist to be
    // read; nothing further of the picture is examined here.
    if (read.size() < 2 || static_cast<unsigned char>(read[0]) != 0xFF || static_cast<unsigned char>(read[1]) != 0xD8)
      throw ProtocolError(std::string("поле ") + field + " не картинка JPEG");
    bytes = std::string(read);
  }
  void lines(std::vector<std::string>& lines, std::size_t maxLines) {
    const std::size_t count = r_.u8("lines");
    // Refused before the loop, so a large count costs no reading or storing of lines.
    if (count > maxLines) throw ProtocolError("слишком много строк");
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view line = r_.longBytes(MaxLineBytes, "line");
      // A line break would make two lines of one when the file is written.
      if (line.find('\n') != std::string_view::npos) throw ProtocolError("перевод строки внутри строки файла");
      // Appends, so the vector must come in empty; it does, as InfoOf reads into a freshly made
      // message.
      lines.emplace_back(line);
    }
  }
  template <std::size_t N>
  void bytes(std::array<std::uint8_t, N>& bytes, const char* field) {
    const std::string_view read = r_.raw(N, field);
    for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(read[i]);
  }
  // A message of the key exchange: the rest of the payload, which the frame's
  // bound keeps within its largest size. Its insides are the exchange's to read.
  void exchange(std::string& bytes, std::size_t least, std::size_t, const char* field) {
    const std::string_view read = r_.rest();
    // Guarantees the fixed parts of the exchange's message are there in length, which also turns
    // away an empty payload.
    if (read.size() < least) throw ProtocolError(std::string("сообщение оборвано на поле ") + field);
    bytes = std::string(read);
  }

 private:
  PayloadReader& r_;
};

// Adds up the most bytes each field can take, from its type and bounds alone and never from its
// value. It has to keep step with Writing: a field written in a new form there needs the same
// change here, or MaxPayload gives a wrong limit.
class Measuring {
 public:
  std::size_t largest = 0;
  void magic() { largest += Magic.size(); }
  void u16(std::uint16_t, const char*) { largest += 2; }
  void u32(std::uint32_t, const char*) { largest += 4; }
  template <typename E>
  void choice(E, E, E, const char*) {
    largest += 1;
  }
  void text(const std::string&, std::size_t max, const char*, TextRule = AnyText) { largest += 2 + max; }
  void shown(const std::string&, std::size_t max, const char*) { largest += 2 + max; }
  void jpeg(const std::string&, const char*) { largest += 4 + MaxFolderPictureBytes; }
  // One byte for the count, then four in front of each line at its longest. Three lines of at most
  // 10 bytes would give 1 + 3 * (4 + 10) = 43.
  void lines(const std::vector<std::string>&, std::size_t maxLines) { largest += 1 + maxLines * (4 + MaxLineBytes); }
  template <std::size_t N>
  void bytes(const std::array<std::uint8_t, N>&, const char*) {
    largest += N;
  }
  void exchange(const std::string&, std::size_t, std::size_t max, const char*) { largest += max; }
};

// The layout of every message: its fields in their order on the wire, each
// with its bound and its rule. Written once, it is what a message is written
// by, read by, and what the largest payload of its type is measured from.
template <typename M, typename T>
concept Is = std::same_as<std::remove_const_t<M>, T>;

// The least of the exchange's messages: what they hold before their data.
constexpr std::size_t OfferLeast = SessionIdBytes + PointBytes + 2;
constexpr std::size_t AnswerLeast = PointBytes + 2;

// clang-format off
void Layout(auto& f, Is<Hello> auto& m) {
  // The magic comes first, so that a stranger's bytes are refused before the version or the code
  // is looked at.
  f.magic(); f.u16(m.version, "version"); f.text(m.code, MaxCodeBytes, "code");
}
// In this and the other layouts m is const when a message is written and not when it is read or
// measured. Is drops the const before comparing, so one overload serves all three walks.
void Layout(auto& f, Is<Welcome> auto& m)           { f.u16(m.version, "version"); }
void Layout(auto& f, Is<Refused> auto& m) {
  // These must be the first and last enumerators of Refusal. A reason added after Version would be
  // refused by the reader until this line names it.
  f.choice(m.reason, Refusal::WrongCode, Refusal::Version, "reason");
}
// A message without fields still needs its layout, as InfoOf calls Layout for each alternative of
// Message and would not compile without one.
void Layout(auto&, Is<Ping> auto&)                  {}
void Layout(auto& f, Is<End> auto& m) {
  f.choice(m.reason, EndReason::Closed, EndReason::Fault, "reason");
}
void Layout(auto& f, Is<KeyOffer> auto& m)          { f.exchange(m.bytes, OfferLeast, MaxOfferBytes, "offer"); }
void Layout(auto& f, Is<KeyAnswer> auto& m)         { f.exchange(m.bytes, AnswerLeast, MaxAnswerBytes, "answer"); }
// Least and largest are the same, so the writer refuses a proof that is too long and the reader
// one that is too short.
void Layout(auto& f, Is<KeyProof> auto& m)          { f.exchange(m.bytes, ProofBytes, ProofBytes, "proof"); }
void Layout(auto& f, Is<HeroName> auto& m)          { f.text(m.name, MaxNameBytes, "name", CharacterName); }
void Layout(auto& f, Is<CharacterBegin> auto& m)    { f.text(m.name, MaxNameBytes, "name", CharacterName); }
void Layout(auto& f, Is<CharacterRecord> auto& m)   { f.lines(m.lines, RecordLines); }
void Layout(auto& f, Is<CharacterPortrait> auto& m) { f.jpeg(m.jpeg, "portrait"); }
void Layout(auto& f, Is<CharacterItem> auto& m) {
  f.text(m.slot, MaxSlotBytes, "slot", SlotName); f.text(m.name, MaxNameBytes, "item", ItemName);
  f.lines(m.lines, ItemLines); f.jpeg(m.picture, "picture");
}
void Layout(auto&, Is<CharacterEnd> auto&)          {}
void Layout(auto&, Is<CharacterAccepted> auto&)     {}
void Layout(auto& f, Is<CharacterRefused> auto& m)  { f.shown(m.reason, MaxReasonBytes, "reason"); }
void Layout(auto& f, Is<Committed> auto& m)         { f.bytes(m.commitment, "commitment"); }
void Layout(auto& f, Is<Revealed> auto& m)          { f.bytes(m.secret, "secret"); }
void Layout(auto& f, Is<BattleStart> auto& m)       { f.bytes(m.digest, "digest"); }
void Layout(auto& f, Is<Click> auto& m)             { f.text(m.button, MaxControlNameBytes, "button", ButtonName); }
void Layout(auto& f, Is<Action> auto& m) {
  f.u32(m.sequence, "sequence"); f.text(m.button, MaxControlNameBytes, "button", ButtonName);
  f.bytes(m.digest, "digest");
}
void Layout(auto& f, Is<Confirmed> auto& m)         { f.u32(m.sequence, "sequence"); f.bytes(m.digest, "digest"); }
// clang-format on

// Each message's type and name.
template <typename T>
struct Named;
// Ties a struct to the enumerator of the same name and to that name as text; a struct with no such
// enumerator does not compile. A new message needs a line below, a Layout and a place in the
// Message variant.
#define VELLORAN_MESSAGE(T)                             \
  template <>                                           \
  struct Named<T> {                                     \
    static constexpr MessageType type = MessageType::T; \
    static constexpr const char* name = #T;             \
  };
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

struct TypeInfo {
  MessageType type;
  const char* name;
  // The sum Measuring arrives at for this type, handed out by MaxPayload.
  std::size_t maxPayload;
  // A plain function pointer, which the lambda in InfoOf can become because it captures nothing.
  Message (*read)(PayloadReader& r);
};

// Makes one type's entry by using its layout twice: at once with Measuring over an empty message,
// for the size, and later with Reading, inside the function that decodes a payload.
template <typename T>
TypeInfo InfoOf() {
  Measuring measure;
  T none{};
  Layout(measure, none);
  return {Named<T>::type, Named<T>::name, measure.largest, [](PayloadReader& r) -> Message {
            T m{};
            Reading reading(r);
            Layout(reading, m);
            return m;
          }};
}

// Expands to one entry for each alternative of Message, in the variant's order, so a type added
// there cannot be left out of the table.
template <std::size_t... I>
std::array<TypeInfo, sizeof...(I)> InfoOfEvery(std::index_sequence<I...>) {
  return {InfoOf<std::variant_alternative_t<I, Message>>()...};
}

// Every type of message, with what its layout says of it.
const TypeInfo* Find(std::uint8_t type) {
  // Built on the first call and kept for later ones; the language makes the initialisation of a
  // local static run once, even with several threads.
  static const auto types = InfoOfEvery(std::make_index_sequence<std::variant_size_v<Message>>{});
  // Searched by the enumerator's value, as a type's place in the variant need not be its number on
  // the wire.
  for (const TypeInfo& t : types)
    if (static_cast<std::uint8_t>(t.type) == type) return &t;
  return nullptr;
}

}  // namespace

// Plain ASCII ranges, so the locale plays no part, and the bytes of a Cyrillic letter in UTF-8
// fall outside all three. "Arm2" passes; "Arm_2" and an empty name do not.
bool IsControlName(std::string_view name) {
  if (name.empty() || name.size() > MaxControlNameBytes) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Takes the bare byte, so a caller can ask about a number that no MessageType has.
std::optional<std::size_t> MaxPayload(std::uint8_t type) {
  if (const TypeInfo* t = Find(type)) return t->maxPayload;
  return std::nullopt;
}

const char* TypeName(MessageType type) {
  const TypeInfo* t = Find(static_cast<std::uint8_t>(type));
  // A number cast to MessageType without being one of the table's types still gets a printable
  // name.
  return t ? t->name : "?";
}

MessageType TypeOf(const Message& message) {
  // m arrives as a reference to const, and Named is specialised for the bare types, hence the
  // decay.
  return std::visit([](const auto& m) { return Named<std::decay_t<decltype(m)>>::type; }, message);
}

std::string Encode(const Message& message) {
  PayloadWriter w;
  Writing writing(w);
  // The alternative held chooses the layout here and the type in TypeOf below, so a frame's type
  // and its fields cannot disagree. A field beyond its bound throws before any frame is made.
  std::visit([&](const auto& m) { Layout(writing, m); }, message);
  return EncodeFrame(TypeOf(message), w.bytes());
}

Message Decode(const Frame& frame) {
  // Looked up first, since the entry supplies the function that reads the payload; a type outside
  // the table stops here with its payload unread.
  const TypeInfo* t = Find(static_cast<std::uint8_t>(frame.type));
  if (!t) throw ProtocolError("неизвестное сообщение");
  PayloadReader r(frame.payload);
  Message m = t->read(r);
  r.end();
  return m;
}

}  // namespace velloran::net
