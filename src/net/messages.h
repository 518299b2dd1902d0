// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The messages of a duel and their fields. Encode makes a whole frame; Decode
// takes one and checks every field against its bound and its rule, so what it
// returns needs no further check of its form.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "net/bounds.h"
#include "net/wire.h"

namespace velloran::net {

// Guest to host, first: who it is. The code field is the old versions'; from
// version 3 on it stays empty, as the code never crosses the wire.
struct Hello {
  std::uint16_t version = ProtocolVersion;
  std::string code;
};
// Host to guest: it takes a guest of this version; the key exchange begins.
struct Welcome {
  std::uint16_t version = ProtocolVersion;
};
// The key exchange keyed by the code (net/pake), in the clear: the guest's
// offer, the host's answer, the guest's proof; the host's proof is the first
// frame through the channel. Their insides are the exchange's to read.
struct KeyOffer {
  std::string bytes;
};
struct KeyAnswer {
  std::string bytes;
};
struct KeyProof {
  std::string bytes;
};
enum class Refusal : std::uint8_t { WrongCode = 1, Paused = 2, Busy = 3, Version = 4 };
// Host to guest, then the host closes.
struct Refused {
  Refusal reason;
};
// Either side, when it has sent nothing for a while.
struct Ping {};
enum class EndReason : std::uint8_t {
  Closed = 1,      // the player closed the battle window or left the duel
  BattleOver = 2,  // a fighter fell and both sides confirmed it (host only)
  Fault = 3,       // what the other side sent could not be taken
};
// Either side: the duel is over; the sender closes after it.
struct End {
  EndReason reason;
};

// Host to guest, before its hero comes, as often as it changes: the name the
// host's player types.
struct HeroName {
  std::string name;
};

// Either side: its character folder (the guest's Monster, the host's hero), in
// this order: Begin, Record, Portrait, up to seven Items (one per slot), End.
struct CharacterBegin {
  std::string name;
};
// The record's first lines as the file holds them (Windows-1251), without line ends.
struct CharacterRecord {
  std::vector<std::string> lines;
};
struct CharacterPortrait {
  std::string jpeg;
};
struct CharacterItem {
  std::string slot;                // an equipment folder: "RightArm", ...
  std::string name;                // the item file's name without ".wep"
  std::vector<std::string> lines;  // its first lines, as the file holds them
  std::string picture;             // "<name>.jpg" beside it
};
struct CharacterEnd {};
// Host to guest: the guest's character is loaded and its values shown.
struct CharacterAccepted {};
// Either side: the other's character could not be loaded; another may come.
struct CharacterRefused {
  std::string reason;
};

// A side's secret for the battle's draws, what it commits to before either
// side shows its own, and a digest of a battle's state.
using Secret = std::array<std::uint8_t, SecretBytes>;
using Commitment = std::array<std::uint8_t, CommitmentBytes>;
using BattleDigest = std::array<std::uint8_t, DigestBytes>;

// Either side, once, before the battle: the commitment to its secret.
struct Committed {
  Commitment commitment{};
};
// Either side, once: its secret, after it has the other's commitment. The
// guest's is its "yes" to the duel against the host's hero.
struct Revealed {
  Secret secret{};
};

// Host to guest: the host's game has started the battle; its state then.
struct BattleStart {
  BattleDigest digest{};
};

// Guest to host: the guest clicked one of the Monster's buttons. The host puts
// it in its order and both games run it when it comes back as an Action.
struct Click {
  std::string button;
};
// Host to guest: the next click of the battle, either player's (a hero's button
// is the host's, a Monster's the guest's), numbered from 1, with the digest of
// the host's state after it.
struct Action {
  std::uint32_t sequence = 0;
  std::string button;
  BattleDigest digest{};
};
// Guest to host: its state after the action of that number (0: the start).
struct Confirmed {
  std::uint32_t sequence = 0;
  BattleDigest digest{};
};

using Message =
    std::variant<Hello, Welcome, Refused, Ping, End, KeyOffer, KeyAnswer, KeyProof, HeroName, CharacterBegin,
                 CharacterRecord, CharacterPortrait, CharacterItem, CharacterEnd, CharacterAccepted, CharacterRefused,
                 Committed, Revealed, BattleStart, Click, Action, Confirmed>;

// The largest payload of a type, measured from its layout; nothing for a type
// that does not exist.
std::optional<std::size_t> MaxPayload(std::uint8_t type);
// The type's name for messages ("Hello").
const char* TypeName(MessageType type);

MessageType TypeOf(const Message& message);
// A whole frame. Throws std::logic_error for a field beyond its bound.
std::string Encode(const Message& message);
// Throws ProtocolError for a field that breaks its bound or its rule.
Message Decode(const Frame& frame);

// Control and button names: 1 to 32 Latin letters and digits.
bool IsControlName(std::string_view name);

}  // namespace velloran::net
