// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds small character folders for tests: scrambled character files, item
// files and tiny JPEG pictures, in a private folder that becomes the working one.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/character_record.h"
#include "files/digit_tables.h"
#include "support/jpeg.h"

namespace velloran::testing {

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Plain values of lines 3..19 (gold, health, max health, ... , potions).
struct PlainCharacter {
  std::string name;
  std::vector<std::string> values = {"10", "100", "100", "50", "50", "12",   "12", "14", "14",
                                     "20", "20",  "21",  "21", "0",  "1000", "30", "40"};
};

inline std::string CharacterBytes(const PlainCharacter& c) {
  CharacterRecord record;
  record[0] = "ab";
  record[1] = c.name;
  for (int line = 3; line <= 19; ++line) {
    const auto at = static_cast<std::size_t>(line);
    record[at - 1] = EncodeDigits(c.values[at - 3], *CharacterLineTable(line));
  }
  return RecordBytes(record);
}

// A working folder of its own for one test; restores the old one afterwards.
class CharacterFolder {
 public:
  explicit CharacterFolder(const std::string& name) : old_(std::filesystem::current_path()) {
    dir_ = std::filesystem::absolute("character_folders") / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "Characters");
    std::filesystem::current_path(dir_);
  }
  ~CharacterFolder() { std::filesystem::current_path(old_); }
  CharacterFolder(const CharacterFolder&) = delete;
  CharacterFolder& operator=(const CharacterFolder&) = delete;

  std::filesystem::path root() const { return dir_; }
  std::filesystem::path folder(const std::string& name) const { return dir_ / "Characters" / name; }
  // A character with its portrait.
  void add(const PlainCharacter& c) const {
    WriteFile(folder(c.name) / (c.name + ".hed"), CharacterBytes(c));
    WriteFile(folder(c.name) / (c.name + ".JPG"), TinyJpeg());
  }
  // An item file and, unless told otherwise, its picture.
  void addItem(const std::string& character, const std::string& slot, const std::string& item, const std::string& bytes,
               bool picture = true) const {
    const auto base = folder(character) / "Equipement" / slot;
    WriteFile(base / (item + ".wep"), bytes);
    if (picture) WriteFile(base / (item + ".jpg"), TinyJpeg());
  }
  // Copies the bundled characters.
  void addBundled(const std::filesystem::path& source) const {
    std::filesystem::copy(source / "data" / "Characters", dir_ / "Characters",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

}  // namespace velloran::testing
