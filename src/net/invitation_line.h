// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The invitation a friend can click: one line with the host's address, its
// port and the code, velloran://join/HOST:PORT/слово-слово-слово-слово (an IPv6
// host in brackets). The game registers the scheme, so a click opens its join
// window filled in; `velloran --join` takes the same line.
#include <cstddef>
#include <string>
#include <string_view>

#include "net/duel_address.h"
#include "net/invitation.h"

namespace velloran::net {

inline constexpr std::string_view InvitationScheme = "velloran";
// Far more than the longest host name, a port and four words, even with every
// letter written as %XX.
inline constexpr std::size_t MaxInvitationLineBytes = 1024;

struct Invitation {
  DuelAddress address;
  InvitationCode code;
};

// Whether the text is meant as an invitation line: it names the game's scheme.
bool IsInvitationLine(std::string_view text);
std::string FormatInvitationLine(const DuelAddress& address, const InvitationCode& code);
// The line as written or as a program passes a link on: the scheme and "join"
// in any letter case, the parts %-encoded or not, a slash after the code, spaces
// and line ends around. Throws tk::Error with a Russian message, which never
// repeats the line: it holds the code.
Invitation ParseInvitationLine(std::string_view line);

}  // namespace velloran::net
