// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/duel_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloran {
namespace {

struct DuelCase {
  const char* name;
  std::vector<std::string> arguments;
  bool duel;
  // Compared only when duel is true; the other rows carry Host to fill the place.
  DuelRole role;
  std::string where;
  std::vector<std::string> rest;
  // Asks for a problem to be reported; the remaining expectations of such a row are not looked at.
  bool misuse;
  std::string code = "";
  // A broken invitation is still a request, with this text and an empty address, and not a misuse
  // of the command line.
  std::string refusal = "";
};

TEST(DuelOptions, TakesHostAndJoinAndLeavesTheRestInItsOrder) {
  // A word that begins with a dash is not taken as the value of --host or --join, so it stays in
  // rest. An invitation without a port gets 47470, and its scheme and code are matched without
  // regard to case.
  const DuelCase cases[] = {
      {"None", {"--data", "x"}, false, DuelRole::Host, "", {"--data", "x"}, false},
      {"HostAlone", {"--host"}, true, DuelRole::Host, "", {}, false},
      {"HostPort", {"--host", "47471"}, true, DuelRole::Host, "47471", {}, false},
      {"HostPortWithEquals", {"--host=0"}, true, DuelRole::Host, "0", {}, false},
      {"HostBeforeAnOption", {"--host", "--data", "x"}, true, DuelRole::Host, "", {"--data", "x"}, false},
      {"JoinFromTheMenu", {"--join"}, true, DuelRole::Guest, "", {}, false},
      {"JoinAddress",
       {"--data", "d", "--join", "[::1]:47470"},
       true,
       DuelRole::Guest,
       "[::1]:47470",
       {"--data", "d"},
       false},
      {"JoinWithEquals", {"--join=192.168.1.5"}, true, DuelRole::Guest, "192.168.1.5", {}, false},
      {"AWrongPortIsTheWindowsToTell", {"--host", "abc"}, true, DuelRole::Host, "abc", {}, false},
      {"QtsOptionsPassOn",
       {"--join", "-platform", "offscreen"},
       true,
       DuelRole::Guest,
       "",
       {"-platform", "offscreen"},
       false},
      {"BothIsOneTooMany", {"--host", "--join", "x"}, false, DuelRole::Host, "", {}, true},
      {"TwiceIsOneTooMany", {"--host", "1", "--host", "2"}, false, DuelRole::Host, "", {}, true},
      {"JoinAnInvitation",
       {"--join", "velloran://join/192.168.1.5:47471/кот-мост-гора-лес"},
       true,
       DuelRole::Guest,
       "192.168.1.5:47471",
       {},
       false,
       "кот мост гора лес"},
      {"AClickedInvitationAlone",
       {"velloran://join/[2001:db8::1]:47470/кот-мост-гора-лес", "-platform", "offscreen"},
       true,
       DuelRole::Guest,
       "[2001:db8::1]:47470",
       {"-platform", "offscreen"},
       false,
       "кот мост гора лес"},
      {"AnInvitationWithEqualsAndNoPort",
       {"--join=VELLORAN://join/duel.example.org/Кот-Мост-Гора-Лес/"},
       true,
       DuelRole::Guest,
       "duel.example.org:47470",
       {},
       false,
       "кот мост гора лес"},
      {"ABrokenInvitationIsTheWindowsToTell",
       {"--join", "velloran://join/h:1/кот-мост"},
       true,
       DuelRole::Guest,
       "",
       {},
       false,
       "",
       "В приглашении неверный код"},
      {"AnInvitationBesideAHostIsOneTooMany",
       {"--host", "--data", "x", "velloran://join/h:1/кот-мост-гора-лес"},
       false,
       DuelRole::Host,
       "",
       {},
       true},
  };
  for (const DuelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DuelOptions o = TakeDuelOptions(c.arguments);
    EXPECT_EQ(!o.problem.empty(), c.misuse);
    if (c.misuse) continue;
    // Asserted, because the checks below read through the optional.
    ASSERT_EQ(o.request.has_value(), c.duel);
    if (c.duel) {
      EXPECT_EQ(o.request->role, c.role);
      EXPECT_EQ(o.request->where, c.where);
      EXPECT_EQ(o.request->code, c.code);
      EXPECT_EQ(o.request->refusal, c.refusal);
    }
    // Checked with and without a duel: what was not taken must come out in its old order.
    EXPECT_EQ(o.rest, c.rest);
  }
}

}  // namespace
}  // namespace velloran
