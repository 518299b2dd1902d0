// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A data folder of the workshop's tests: a private copy of the bundled
// characters, removed after the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/character_folder.h"
#include "toolkit/input_file.h"

namespace workshop::testing {

namespace fs = std::filesystem;

// Each test gets its own folder, named after its suite and test, so tests don't meet in one
// folder.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("data-") + info->test_suite_name() + "." + info->name();
    // Parameterised tests have '/' in their names, which would make nested folders.
    for (char& c : name)
      if (c == '/') c = '_';
    data = fs::absolute(name);
    // What an interrupted run left behind goes first: copying onto files already there would
    // throw.
    fs::remove_all(data);
    fs::create_directories(data);
    fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", data / "Characters", fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    // A folder without write permission can't be emptied, so the owner's rights come back first;
    // errors land in ec and are dropped.
    fs::permissions(data / "Characters", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(data, ec);
  }

  fs::path hero(const std::string& name) const { return data / "Characters" / name; }
  std::string bytes(const fs::path& file) const { return tk::readFileBytes(file); }

  fs::path data;
};

}  // namespace workshop::testing
