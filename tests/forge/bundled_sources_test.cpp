// SPDX-License-Identifier: GPL-3.0-or-later
// The bundled characters are made from their plain sources by
// tools/forge/make-bundled.sh: the committed files are what the sources encode
// to, and every committed file has its source.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "forge/character_form.h"
#include "forge/item_form.h"
#include "toolkit/input_file.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

// Encodes the plain sources again and compares the bytes with the committed records and items,
// noting each expected path in a set. A second walk over Characters then looks up the .hed and
// .wep files in that set. Both walks start from this path, so equal files have equal paths.
const fs::path Data = fs::path(VELLORAN_SOURCE_DIR) / "data";

TEST(BundledSources, EncodeToTheCommittedFiles) {
  std::set<fs::path> made;
  for (const auto& entry : fs::directory_iterator(Data / "sources")) {
    // The folders with item sources lie beside the .txt files; they are reached below through the
    // character's name.
    if (entry.path().extension() != ".txt") continue;
    const std::string name = entry.path().stem().string();
    const fs::path record = Data / "Characters" / name / (name + ".hed");
    EXPECT_EQ(EncodeCharacter(tk::readFileBytes(entry.path())), tk::readFileBytes(record)) << name;
    made.insert(record);
    const fs::path items = Data / "sources" / name;
    // A character without items needs no folder.
    if (!fs::is_directory(items)) continue;
    for (const auto& slot : fs::directory_iterator(items))
      for (const auto& item : fs::directory_iterator(slot.path())) {
        const fs::path file =
            Data / "Characters" / name / "Equipement" / slot.path().filename() / (item.path().stem().string() + ".wep");
        EXPECT_EQ(EncodeItem(tk::readFileBytes(item.path())), tk::readFileBytes(file)) << file;
        made.insert(file);
      }
  }
  for (const auto& entry : fs::recursive_directory_iterator(Data / "Characters")) {
    const fs::path ending = entry.path().extension();
    if (ending == ".hed" || ending == ".wep") {
      EXPECT_TRUE(made.contains(entry.path())) << entry.path() << " has no source";
    }
  }
  // Keeps the test from passing when the folder of sources is empty or nearly so.
  EXPECT_GE(made.size(), 9u);
}

}  // namespace
}  // namespace forge
