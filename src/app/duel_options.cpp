// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/duel_options.h"

namespace velloran {

// Separates the duel request from the other arguments in one pass. A second request ends the pass
// at once, leaving the first in place and later arguments unread.
DuelOptions TakeDuelOptions(const std::vector<std::string>& arguments) {
  DuelOptions out;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::optional<DuelRole> role;
    std::string value;
    for (const auto& [name, r] : {std::pair{std::string("--host"), DuelRole::Host}, {"--join", DuelRole::Guest}}) {
      if (argument == name) {
        role = r;
        // Advancing i consumes the value: "--host 5000" takes both arguments, while "--host -x"
        // leaves the value empty and -x for the next turn.
        if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-")) value = arguments[++i];
      } else if (argument.starts_with(name + "=")) {
        role = r;
        value = argument.substr(name.size() + 1);
      }
    }
    if (!role) {
      out.rest.push_back(argument);
      continue;
    }
    if (out.request) {
      out.problem = "options '--host' and '--join' open one duel: give only one of them, once";
      return out;
    }
    out.request = DuelRequest{*role, value};
  }
  return out;
}

}  // namespace velloran
