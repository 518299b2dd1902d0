// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A path to a file and the name its messages give it.
#include <filesystem>
#include <string>

namespace tk {

// A file is found below the folder a program works in, but messages name it
// as a player knows it: "Characters/Ян/Ян.hed", whatever the folder. So a path
// keeps the folder (`base`), that folder's name for messages (`shownBase`,
// empty for the game's own data folder) and the part below it. A plain path
// has no base and is shown as it is written.
class FilePath {
 public:
  FilePath() = default;
  FilePath(std::filesystem::path path) : relative_(std::move(path)) {}
  FilePath(const char* path) : relative_(path) {}
  FilePath(const std::string& path) : relative_(path) {}
  FilePath(std::filesystem::path base, std::filesystem::path shownBase, std::filesystem::path relative = {})
      : base_(std::move(base)), shownBase_(std::move(shownBase)), relative_(std::move(relative)) {}

  // Where the file is, for the system.
  std::filesystem::path full() const;
  // How messages name it, and the same as text.
  std::filesystem::path shown() const;
  std::string text() const;

  const std::filesystem::path& base() const { return base_; }
  const std::filesystem::path& relative() const { return relative_; }
  std::filesystem::path filename() const { return relative_.filename(); }
  bool empty() const { return base_.empty() && relative_.empty(); }

  FilePath operator/(const std::filesystem::path& part) const;
  // The folder it is in; a path at its base stays there.
  FilePath parent() const;
  // The same folder, another name.
  FilePath withFilename(const std::filesystem::path& name) const;
  // The same base, another path below it.
  FilePath withRelative(std::filesystem::path relative) const;
  // Same file for the system.
  bool operator==(const FilePath& other) const { return full() == other.full(); }

 private:
  std::filesystem::path base_;
  std::filesystem::path shownBase_;
  std::filesystem::path relative_;
};

// A path as text for messages: forward slashes.
std::string displayPath(const std::filesystem::path& path);

}  // namespace tk
