// SPDX-License-Identifier: GPL-3.0-or-later
#include "shown_path.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace workshop::ui {

// Shortens a path by comparing names alone, without touching the disk. With the home /home/me,
// /home/me/data gives ~/data, while /home/other has the relative path ../other and stays whole. An
// unset HOME becomes an empty path, which shortens nothing.
std::string shownPath(const fs::path& path, const fs::path& home) {
  if (home.empty() || !home.is_absolute() || !path.is_absolute()) return path.string();
  const fs::path relative = path.lexically_normal().lexically_relative(home.lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return path.string();
  if (relative == ".") return "~";
  return (fs::path("~") / relative).string();
}

std::string shownPath(const fs::path& path) {
  const char* home = std::getenv("HOME");
  return shownPath(path, home ? fs::path(home) : fs::path());
}

}  // namespace workshop::ui
