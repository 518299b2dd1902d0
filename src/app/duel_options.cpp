// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/duel_options.h"

#include "net/invitation_line.h"
#include "toolkit/error.h"

namespace velloran {
namespace {

// A guest's --join value: an address as typed, or an invitation line read into
// its address and code.
DuelRequest Join(const std::string& value) {
  DuelRequest request{DuelRole::Guest, value, "", ""};
  if (!net::IsInvitationLine(value)) return request;
  // Cleared before the parse, so a refused line leaves no address behind, only the refusal.
  request.where.clear();
  try {
    const net::Invitation invitation = net::ParseInvitationLine(value);
    request.where = net::ShownDuelAddress(invitation.address);
    request.code = net::ShownCode(invitation.code);
  } catch (const tk::Error& e) {
    request.refusal = e.what();
  }
  return request;
}

}  // namespace

DuelOptions TakeDuelOptions(const std::vector<std::string>& arguments) {
  DuelOptions out;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::optional<DuelRole> role;
    std::string value;
    // The reference still names the option after i moves on to its value, so the second name is
    // compared with the option and not with that value.
    for (const auto& [name, r] : {std::pair{std::string("--host"), DuelRole::Host}, {"--join", DuelRole::Guest}}) {
      if (argument == name) {
        role = r;
        // In "--host --join" the host gets an empty value, and "--join" is read on its own turn.
        if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-")) value = arguments[++i];
      } else if (argument.starts_with(name + "=")) {
        role = r;
        value = argument.substr(name.size() + 1);
      }
    }
    // A line that follows a bare --join was already taken as its value and does not come here.
    if (!role && net::IsInvitationLine(argument)) {
      role = DuelRole::Guest;
      value = argument;
    }
    if (!role) {
      out.rest.push_back(argument);
      continue;
    }
    // Reading stops at the second request: the first one stays in the result, and rest lacks the
    // arguments not yet read.
    if (out.request) {
      out.problem = "options '--host' and '--join' open one duel: give only one of them, once";
      return out;
    }
    out.request = *role == DuelRole::Guest ? Join(value) : DuelRequest{*role, value, "", ""};
  }
  return out;
}

}  // namespace velloran
