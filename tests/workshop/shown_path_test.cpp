// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder in the status bar: below the home folder as "~/...", so a
// player reads the place the guide names, and anything else as it stands.
#include "shown_path.h"

#include <gtest/gtest.h>

namespace workshop::ui {
namespace {

TEST(ShownPath, BelowTheHomeFolderFromTildeElseAsItStands) {
  const struct {
    const char* name;
    const char* path;
    const char* home;
    const char* shown;
  } cases[] = {
      {"the player's data folder", "/home/ян/.local/share/velloran", "/home/ян", "~/.local/share/velloran"},
      {"a home given with a slash at its end", "/home/ян/velloran", "/home/ян/", "~/velloran"},
      {"the home folder itself", "/home/ян", "/home/ян", "~"},
      {"a folder beside the home that starts like it", "/home/яна/velloran", "/home/ян", "/home/яна/velloran"},
      {"a folder elsewhere", "/srv/velloran", "/home/ян", "/srv/velloran"},
      {"a path that climbs out of the home", "/home/ян/../other", "/home/ян", "/home/ян/../other"},
      {"no home folder", "/home/ян/velloran", "", "/home/ян/velloran"},
      {"a relative home", "/home/ян/velloran", "home/ян", "/home/ян/velloran"},
      {"a relative folder", "velloran", "/home/ян", "velloran"},
  };
  for (const auto& c : cases) EXPECT_EQ(shownPath(c.path, c.home), c.shown) << c.name;
}

}  // namespace
}  // namespace workshop::ui
