// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "toolkit/case_fold.h"

namespace tk {

namespace fs = std::filesystem;

// Turns paths as written into paths as they stand on disk. resolveCase() corrects letter case
// below the base and leaves links unfollowed, while followLinks() expands links by hand so that
// parts not yet made are still accepted. realPathBelow() runs both of its paths through
// followLinks() and compares them part by part, and isInside() asks only whether that gave a
// result.
FilePath resolveCase(const FilePath& path) {
  const fs::path& base = path.base();
  const auto onDisk = [&](const fs::path& p) { return base.empty() ? p : base / p; };
  std::error_code ec;
  fs::path current;
  bool missing = false;
  for (const auto& part : path.relative()) {
    fs::path next = current.empty() ? part : current / part;
    const bool plain = part.empty() || part == "." || part == ".." || part == part.root_path();
    // A dangling link is an entry as written too.
    if (!missing && !plain && !fs::exists(fs::symlink_status(onDisk(next), ec))) {
      const fs::path folder = current.empty() ? (base.empty() ? fs::path(".") : base) : onDisk(current);
      CaseMatch match(part.string());
      // A folder that cannot be listed sets ec and ends the loop without throwing.
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        match.see(it->path().filename().string());
      if (const auto found = match.found())
        next = current.empty() ? fs::path(*found) : current / *found;
      else
        missing = true;
    }
    current = next;
  }
  return path.withRelative(current);
}

fs::path followLinks(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = path.is_absolute() ? path : fs::current_path(ec) / path;
  // Parts still to walk; a link's target is put at the front, so its own links and ".." are
  // resolved before the rest.
  std::deque<fs::path> todo(absolute.begin(), absolute.end());
  fs::path done = "/";
  int links = 0;
  bool missing = false;
  while (!todo.empty()) {
    const fs::path part = todo.front();
    todo.pop_front();
    if (part.empty() || part == "." || part == part.root_path()) continue;
    if (part == "..") {
      // `done` has its links already followed, so this climbs from the real place: with /a/link
      // leading to /b/c, "/a/link/.." gives /b. At the root it stays there.
      done = done.parent_path();
      continue;
    }
    const fs::path next = done / part;
    struct stat st {};
    if (!missing && ::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ++links <= 40) {
      const fs::path target = fs::read_symlink(next, ec);
      if (!ec) {
        // A relative target continues from `done`, the folder holding the link.
        if (target.is_absolute()) done = "/";
        todo.insert(todo.begin(), target.begin(), target.end());
        continue;
      }
    }
    // A loop of links ends up here too; opening it fails, so it leads nowhere.
    if (!missing && (::lstat(next.c_str(), &st) != 0 || S_ISLNK(st.st_mode))) missing = true;
    done = next;
  }
  return done;
}

namespace {
std::vector<fs::path> parts(const fs::path& path) {
  std::vector<fs::path> out;
  for (const auto& part : path)
    if (!part.empty()) out.push_back(part);
  return out;
}
}  // namespace

std::optional<fs::path> realPathBelow(const FilePath& path, const FilePath& folder) {
  const auto inner = parts(followLinks(path.full()));
  const auto outer = parts(followLinks(folder.full()));
  // Whole parts are compared, so /game/saves2 is not below /game/saves, and the folder is not
  // below itself.
  if (inner.size() <= outer.size() || !std::equal(outer.begin(), outer.end(), inner.begin())) return std::nullopt;
  fs::path below;
  // For /srv/game and /srv/game/a/b the root counts as a part, so this starts at index 3 and gives
  // "a/b".
  for (std::size_t i = outer.size(); i < inner.size(); ++i) below /= inner[i];
  return below;
}

bool isInside(const FilePath& path, const FilePath& folder) { return realPathBelow(path, folder).has_value(); }

}  // namespace tk
