// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The messages of a duel and their fields. Encode makes a whole frame; Decode
// takes one and checks every field against its bound and its rule, so what it
// returns needs no further check of its form.
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "net/bounds.h"
#include "net/wire.h"

namespace velloran::net {

// Guest to host, first: who it is and the code it was given.
struct Hello {
  std::uint16_t version = ProtocolVersion;
  std::string code;
};
// Host to guest: the code was right.
struct Welcome {
  std::uint16_t version = ProtocolVersion;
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
  BattleOver = 2,  // a fighter fell (host only)
  Fault = 3,       // what the other side sent could not be taken
};
// Either side: the duel is over; the sender closes after it.
struct End {
  EndReason reason;
};

// Host to guest, before the battle, as often as it changes: the host's hero.
struct HeroName {
  std::string name;
};

// Guest to host: the guest's character folder, in this order: Begin, Record,
// Portrait, up to seven Items (one per slot), End.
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
// Host to guest: the character is loaded and waits for the host's start.
struct CharacterAccepted {};
// Host to guest: it could not be loaded; the guest may send another.
struct CharacterRefused {
  std::string reason;
};

// The nine equipment totals of a side, in the game's order: Health, Mana,
// Streight, Dexterity, Intellegence, Wisdom, MinAt, MaxAt, Defence.
using BonusTotals = std::array<std::int32_t, BonusTotalsCount>;
// Host to guest: the battle begins; the changes of the windows follow. The
// Monster's totals let the guest save its character as the battle left it.
struct BattleStart {
  BonusTotals monsterBonus{};
};

// What of a control a change sets.
enum class Property : std::uint8_t {
  Text = 1,    // a caption or a text, whole
  Append = 2,  // a piece added to a memo
  Visible = 3,
  Enabled = 4,
  Checked = 5,
  Hint = 6,
  Bounds = 7,
  Redrawn = 8,  // a drawn surface (a gauge) was drawn again: the guest draws its own
};
// Host to guest: one change of a mirrored control. Forms are numbered in the
// order both sides' plans list them.
struct Change {
  std::uint8_t form = 0;
  std::string control;
  Property property = Property::Text;
  std::string text = {};                 // Text, Append, Hint
  bool flag = false;                     // Visible, Enabled, Checked
  std::array<std::int32_t, 4> bounds{};  // Bounds: left, top, width, height
};
// Host to guest: a control's picture as JPEG bytes, cut to the control; empty
// for no picture.
struct Picture {
  std::uint8_t form = 0;
  std::string control;
  std::string jpeg;
};

// Guest to host: the guest clicked one of the Monster's buttons.
struct Click {
  std::string button;
};

using Message =
    std::variant<Hello, Welcome, Refused, Ping, End, HeroName, CharacterBegin, CharacterRecord, CharacterPortrait,
                 CharacterItem, CharacterEnd, CharacterAccepted, CharacterRefused, BattleStart, Change, Picture, Click>;

MessageType TypeOf(const Message& message);
// A whole frame. Throws std::logic_error for a field beyond its bound.
std::string Encode(const Message& message);
// Throws ProtocolError for a field that breaks its bound or its rule.
Message Decode(const Frame& frame);

// Control and button names: 1 to 32 Latin letters and digits.
bool IsControlName(std::string_view name);

}  // namespace velloran::net
