// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every bound and time of a network duel, in one place.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "files/character_reading.h"
#include "files/character_record.h"
#include "files/item.h"
#include "toolkit/lines.h"
#include "toolkit/network.h"

namespace velloran::net {

inline constexpr std::string_view Magic = "VELLORAN";
// 3: the code opens an encrypted channel and never crosses the wire; 2 sent it
// in the clear; 1 mirrored the host's windows.
inline constexpr std::uint16_t ProtocolVersion = 3;
// The game's own port, when none is given.
inline constexpr std::uint16_t DefaultDuelPort = 47470;

// Texts on the wire.
inline constexpr std::size_t MaxNameBytes = 255;  // a character name fits a file name
inline constexpr std::size_t MaxCodeBytes = 200;
inline constexpr std::size_t MaxControlNameBytes = 32;
inline constexpr std::size_t MaxSlotBytes = 16;
inline constexpr std::size_t MaxReasonBytes = 1024;

// A character folder, within the bounds the game reads one with: 19 lines of
// the record and two of each item, each within the line bound, an item per
// slot at most, and pictures within a byte bound of their own (the decoder bounds
// their pixels).
inline constexpr std::size_t RecordLines = RecordLineCount;
inline constexpr std::size_t ItemLines =
    std::tuple_size_v<std::invoke_result_t<decltype(EncodeItemLines), const ItemValues&>>;
inline constexpr std::size_t MaxLineBytes = tk::MaxLineLength;
inline constexpr std::size_t MaxFolderPictureBytes = MaxPictureFileBytes;
inline constexpr std::size_t MaxFolderBytes = 32u << 20;

// The battle computed on both sides: a secret each, its commitment, a digest
// of the battle's state after every click; what one side may have sent that
// the other has not confirmed yet.
inline constexpr std::size_t SecretBytes = 32;
inline constexpr std::size_t CommitmentBytes = 32;
inline constexpr std::size_t DigestBytes = 32;
inline constexpr std::size_t MaxUnconfirmed = 4096;

// Times. A side that has sent nothing for KeepAliveMs sends a ping; a peer
// silent for SilenceMs is gone, so a pulled cable ends the duel within 5 s.
inline constexpr tk::Millis KeepAliveMs = 1500;
inline constexpr tk::Millis SilenceMs = 4500;
// A new connection must say who it is, and then make each step of the key
// exchange, in this time.
inline constexpr tk::Millis HelloMs = 2000;
inline constexpr tk::Millis WelcomeMs = 5000;   // the host must answer each step of the guest's
inline constexpr tk::Millis ConnectMs = 10000;  // a connection attempt gives up
// A frame begun must be whole in this time, and a second more for every
// FrameBytesPerSecond of its length, so a peer sending a byte now and then
// holds nobody.
inline constexpr tk::Millis FrameMs = 10000;
inline constexpr std::size_t FrameBytesPerSecond = 16u << 10;
// Wrong codes are counted per address: three from one address pause that
// address, and only it, for 30 s.
inline constexpr tk::Millis WrongCodePauseMs = 30000;
inline constexpr int WrongCodesBeforePause = 3;
inline constexpr std::size_t MaxCountedAddresses = 4096;
// Connections not yet past their Hello: a new one beyond these bounds pushes
// out the oldest (of its address, else of all), so no crowd keeps a guest out.
inline constexpr std::size_t MaxWaitingPeers = 256;
inline constexpr std::size_t MaxWaitingPerAddress = 16;

// The TCP network's own times, the same in every program (net/tcp_network).
// A peer closed by this side sends what is queued and then waits this long at
// most for the other's end, so its last words are not lost to a reset.
inline constexpr tk::Millis LingerMs = 3000;
// When a program ends, the time its closed peers get together to be gone.
inline constexpr tk::Millis GoodbyeMs = 1000;

}  // namespace velloran::net
