// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/file_path.h"

namespace tk {

namespace fs = std::filesystem;

// Joins the parts of a path at each call, and derives new paths by copying one and changing only
// relative_, so both bases carry over.
fs::path FilePath::full() const {
  if (base_.empty()) return relative_;
  // Joining an empty part would add a trailing slash, and operator== would then tell "dir/" from
  // "dir".
  return relative_.empty() ? base_ : base_ / relative_;
}

fs::path FilePath::shown() const {
  if (shownBase_.empty()) return relative_;
  return relative_.empty() ? shownBase_ : shownBase_ / relative_;
}

std::string FilePath::text() const { return displayPath(shown()); }

FilePath FilePath::operator/(const fs::path& part) const {
  FilePath out = *this;
  out.relative_ = relative_.empty() ? part : relative_ / part;
  return out;
}

FilePath FilePath::parent() const {
  FilePath out = *this;
  // For "a.txt" this leaves relative_ empty, and full() then gives the base alone.
  out.relative_ = relative_.parent_path();
  return out;
}

FilePath FilePath::withFilename(const fs::path& name) const { return parent() / name; }

FilePath FilePath::withRelative(fs::path relative) const {
  FilePath out = *this;
  out.relative_ = std::move(relative);
  return out;
}

std::string displayPath(const fs::path& path) { return path.generic_string(); }

}  // namespace tk
