// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder of the moment: made fresh under a name nobody can guess, and removed
// with everything in it when it goes.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tk {

class TemporaryFolder {
 public:
  // `<parent>/<prefix>XXXXXX`, for this user alone (mode 0700); nothing when
  // it cannot be made, errno saying why.
  static std::optional<TemporaryFolder> make(const std::filesystem::path& parent, std::string_view prefix);
  TemporaryFolder() = default;
  TemporaryFolder(TemporaryFolder&& other) noexcept;
  TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  // Removes it; a link inside is removed, never followed.
  ~TemporaryFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  void remove();

  std::filesystem::path path_;
};

}  // namespace tk
