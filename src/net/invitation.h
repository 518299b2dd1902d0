// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The invitation code of a duel: four words from a list of 256, 32 bits from
// the system's random source, shown to the host and read aloud to the guest.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velloran::net {

inline constexpr std::size_t CodeWords = 4;
inline constexpr std::size_t CodeWordCount = 256;
// Short Russian nouns without "ё", no two alike when spoken.
extern const std::array<std::string_view, CodeWordCount> CodeWordList;

struct InvitationCode {
  std::array<std::uint8_t, CodeWords> words{};
  bool operator==(const InvitationCode&) const = default;
};

// A new code from the system's random source (never the game's generator).
InvitationCode MakeInvitationCode();
// "кот мост гора лес".
std::string ShownCode(const InvitationCode& code);
// The code a guest typed: any letter case, "ё" for "е", the words parted by
// spaces, hyphens, commas or dots, with any around them. Nothing when it is no code.
std::optional<InvitationCode> ReadInvitationCode(std::string_view typed);

}  // namespace velloran::net
