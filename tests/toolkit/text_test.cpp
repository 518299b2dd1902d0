#include "toolkit/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/file_limit.h"
#include "toolkit/error.h"

namespace fs = std::filesystem;

namespace {

TEST(Cp1251, RoundTripsCyrillicAndRefusesWhatItCannotHold) {
  const std::string name = "Воин Ёжик";
  const std::string bytes = tk::utf8ToCp1251(name);
  EXPECT_EQ(bytes.size(), 9u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xC2);  // В
  EXPECT_EQ(tk::cp1251ToUtf8(bytes), name);
  EXPECT_THROW(tk::utf8ToCp1251("日本"), tk::Error);
}

TEST(LineBreaks, EveryKindBecomesCrLf) {
  EXPECT_EQ(tk::normaliseLineBreaks("a\rb\nc\r\nd\n\re"), "a\r\nb\r\nc\r\nd\r\n\r\ne");
  EXPECT_EQ(tk::normaliseLineBreaks("end\r"), "end\r\n");
}

TEST(Lines, CrLfAndLoneLfEndALine) {
  const auto lines = tk::splitLines("one\r\ntwo\nthree");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "two");
  EXPECT_EQ(lines[2], "three");
  EXPECT_EQ(tk::splitLines("a\r\n").size(), 1u);
}

class FileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path("text_test_files") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  fs::path dir;
};

TEST_F(FileFolder, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  const fs::path target = dir / "hero.hed";
  std::ofstream(target) << "old";
  tk::writeFileAtomically(target, "new content");
  EXPECT_EQ(tk::readFileBytes(target, "missing"), "new content");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST_F(FileFolder, AtomicWriteToAMissingFolderFailsAndCreatesNothing) {
  EXPECT_THROW(tk::writeFileAtomically(dir / "gone" / "x.hed", "data"), tk::Error);
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(FileFolder, ReadOnlyTargetKeepsItsBytes) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anything";
  const fs::path target = dir / "locked.hed";
  std::ofstream(target) << "keep me";
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_THROW(tk::writeFileAtomically(target, "lost"), tk::Error);
  EXPECT_EQ(tk::readFileBytes(target, "missing"), "keep me");
}

TEST_F(FileFolder, AWriteThatFailsMidwayKeepsTheOldFileAndLeavesNoTemporary) {
  const fs::path target = dir / "hero.hed";
  std::ofstream(target) << "old record";
  {
    velloran::testing::SmallFileLimit limit(16);
    EXPECT_THROW(tk::writeFileAtomically(target, std::string(4096, 'x')), tk::Error);
  }
  EXPECT_EQ(tk::readFileBytes(target, "missing"), "old record");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST_F(FileFolder, CaseFallbackFindsTheOneNameThatDiffersInCase) {
  fs::create_directories(dir / "Characters" / "Воин");
  std::ofstream(dir / "Characters" / "Воин" / "воин.jpg") << "x";
  EXPECT_EQ(tk::resolveCase(dir / "Characters" / "ВОИН" / "Воин.JPG"), dir / "Characters" / "Воин" / "воин.jpg");
  EXPECT_EQ(tk::resolveCase(dir / "Characters" / "Маг"), dir / "Characters" / "Маг");
}

}  // namespace
