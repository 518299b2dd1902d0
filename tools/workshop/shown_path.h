// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder as the workshop names it to the player: below the home folder as
// "~/...", as a shell would, anything else as it stands.
#include <filesystem>
#include <string>

namespace workshop::ui {

std::string shownPath(const std::filesystem::path& path, const std::filesystem::path& home);
// With the home folder of $HOME.
std::string shownPath(const std::filesystem::path& path);

}  // namespace workshop::ui
