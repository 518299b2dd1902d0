// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/as_player.h"
#include "support/file_limit.h"
#include "toolkit/atomic_write.h"
#include "toolkit/case_fold.h"
#include "toolkit/cp1251.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/lines.h"
#include "toolkit/paths.h"

namespace fs = std::filesystem;

namespace {

// Exercises the toolkit's text and file helpers: Windows-1251 conversion, line splitting, case
// folding, atomic writes, case-tolerant paths, link following and bounded reading. The pure text
// functions are tested on literals alone. The others use the FileFolder fixture, which gives each
// test a fresh folder named after it, relative to the working directory. Such a test first lays
// out its files, links or FIFO, then calls the helper and compares the returned value, the error's
// words or what is left on disk.
TEST(Cp1251, RoundTripsCyrillicAndRefusesWhatItCannotHold) {
  const std::string name = "Воин Ёжик";
  const std::string bytes = tk::utf8ToCp1251(name);
  EXPECT_EQ(bytes.size(), 9u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xC2);  // В
  EXPECT_EQ(tk::cp1251ToUtf8(bytes), name);
  EXPECT_THROW(tk::utf8ToCp1251("日本"), tk::Error);
}

TEST(LineBreaks, EveryKindBecomesCrLf) {
  // CR LF counts as one break, but LF CR as two: the LF and the lone CR after d each become CR LF,
  // which leaves an empty line before e.
  EXPECT_EQ(tk::normaliseLineBreaks("a\rb\nc\r\nd\n\re"), "a\r\nb\r\nc\r\nd\r\n\r\ne");
  EXPECT_EQ(tk::normaliseLineBreaks("end\r"), "end\r\n");
}

TEST(Lines, CrLfAndLoneLfEndALine) {
  const auto lines = tk::textLines("one\r\ntwo\nthree");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "two");
  EXPECT_EQ(lines[2], "three");
  // The final break ends the line a and starts no empty one after it.
  EXPECT_EQ(tk::textLines("a\r\n").size(), 1u);
}

class FileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path("text_test_files") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clearing happens before a test and not after it, so the last run's files stay on disk to be
    // looked at. Without it a second run would fail where a test makes a link or a FIFO, since
    // both refuse a name that exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  fs::path dir;
};

TEST_F(FileFolder, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  const fs::path target = dir / "hero.hed";
  std::ofstream(target) << "old";
  tk::writeFileAtomically(target, "new content");
  EXPECT_EQ(tk::readFileBytes(target), "new content");
  int entries = 0;
  // Counts every regular file in the folder, whatever its name, so a temporary left beside the
  // target would make it two.
  for (const auto& e : fs::directory_iterator(dir)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST_F(FileFolder, AtomicWriteToAMissingFolderFailsAndCreatesNothing) {
  EXPECT_THROW(tk::writeFileAtomically(dir / "gone" / "x.hed", "data"), tk::Error);
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(FileFolder, ReadOnlyTargetKeepsItsBytes) {
  // Root may write to a file whatever its permission bits say, so the refusal below cannot be
  // expected of it.
  VELLORAN_SKIP_AS_ROOT();
  const fs::path target = dir / "locked.hed";
  std::ofstream(target) << "keep me";
  fs::permissions(target, fs::perms::owner_read);
  // On POSIX, renaming over a file needs a writable folder, not a writable file. Replacement alone
  // would therefore not spare a read-only target; the writer has to refuse it.
  EXPECT_THROW(tk::writeFileAtomically(target, "lost"), tk::Error);
  EXPECT_EQ(tk::readFileBytes(target), "keep me");
}

TEST_F(FileFolder, AWriteThatFailsMidwayKeepsTheOldFileAndLeavesNoTemporary) {
  const fs::path target = dir / "hero.hed";
  std::ofstream(target) << "old record";
  {
    // The new content is 4096 bytes against a limit of 16. The block ends the limit object's life
    // before the folder is examined.
    velloran::testing::SmallFileLimit limit(16);
    EXPECT_THROW(tk::writeFileAtomically(target, std::string(4096, 'x')), tk::Error);
  }
  EXPECT_EQ(tk::readFileBytes(target), "old record");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST_F(FileFolder, CaseFallbackFindsTheOneNameThatDiffersInCase) {
  fs::create_directories(dir / "Characters" / "Воин");
  std::ofstream(dir / "Characters" / "Воин" / "воин.jpg") << "x";
  // Each part is matched on its own: ВОИН finds the folder Воин, then Воин.JPG finds воин.jpg
  // inside it. Маг below matches nothing and comes back as asked.
  EXPECT_EQ(tk::resolveCase(dir / "Characters" / "ВОИН" / "Воин.JPG"), dir / "Characters" / "Воин" / "воин.jpg");
  EXPECT_EQ(tk::resolveCase(dir / "Characters" / "Маг"), dir / "Characters" / "Маг");
}

TEST_F(FileFolder, CaseFallbackSpellsTheExistingPartsAndKeepsTheMissingRest) {
  fs::create_directories(dir / "Characters" / "Hero");
  // A file not made yet goes into the folder as it is really spelled.
  EXPECT_EQ(tk::resolveCase(dir / "Characters" / "hero" / "hero.chr"), dir / "Characters" / "Hero" / "hero.chr");
  // Two parts are respelled, to Characters and Hero; a and b have nothing on disk to match and are
  // appended unchanged.
  EXPECT_EQ(tk::resolveCase(dir / "characters" / "HERO" / "a" / "b"), dir / "Characters" / "Hero" / "a" / "b");
  // Two entries that differ only in case: neither is guessed.
  fs::create_directories(dir / "Characters" / "HERO");
  EXPECT_EQ(tk::resolveCase(dir / "Characters" / "hero" / "x"), dir / "Characters" / "hero" / "x");
  // A dangling link is an entry as written.
  fs::create_symlink("nowhere", dir / "Characters" / "Hero" / "Hero.chr");
  // Hero is spelled exactly here, so HERO beside it causes no ambiguity, and only hero.CHR has to
  // be searched for. A lookup that tested existence through the link would take Hero.chr for
  // missing.
  EXPECT_EQ(tk::resolveCase(dir / "Characters" / "Hero" / "hero.CHR"), dir / "Characters" / "Hero" / "Hero.chr");
}

TEST(FoldCase, EveryLetterPairOfWindows1251) {
  const struct {
    const char* capital;
    const char* small;
  } pairs[] = {{"A", "a"}, {"Z", "z"}, {"А", "а"}, {"П", "п"}, {"Р", "р"}, {"Я", "я"}, {"Ё", "ё"},
               {"Ђ", "ђ"}, {"Ѓ", "ѓ"}, {"Є", "є"}, {"Ѕ", "ѕ"}, {"І", "і"}, {"Ї", "ї"}, {"Ј", "ј"},
               {"Љ", "љ"}, {"Њ", "њ"}, {"Ћ", "ћ"}, {"Ќ", "ќ"}, {"Ў", "ў"}, {"Џ", "џ"}, {"Ґ", "ґ"}};
  // П and Р stand on either side of a seam in UTF-8: п keeps the lead byte (D0 9F becomes D0 BF),
  // while р changes it (D0 A0 becomes D1 80). Shifting the second byte alone would break the
  // second half of the alphabet. Small letters must come back unchanged.
  for (const auto& p : pairs) {
    EXPECT_EQ(tk::foldCase(std::string(p.capital)), p.small) << p.capital;
    EXPECT_EQ(tk::foldCase(std::string(p.small)), p.small) << p.small;
  }
  // Every other character of the code page stays as it is.
  for (const char* other : {"0", "#", "№", "€", "«", "§", "™", " ", "ẞ"})
    EXPECT_EQ(tk::foldCase(std::string(other)), other);
  EXPECT_EQ(tk::foldCase(std::string("ІВАН Їжак Ґава")), "іван їжак ґава");
  // Bytes that are no letter pass through, even broken ones.
  EXPECT_EQ(tk::foldCase(std::string("\xD0")), "\xD0");
  // D0 opens a two-byte letter but 41 cannot continue it, so D0 passes through and the A is folded
  // by itself. The expected literal is split because a hex escape would otherwise swallow the a as
  // another digit.
  EXPECT_EQ(tk::foldCase(std::string("\xD0\x41")),
            "\xD0"
            "a");
}

TEST_F(FileFolder, AFolderInAnyCyrillicCaseIsFound) {
  fs::create_directories(dir / "Characters" / "Іван");
  fs::create_directories(dir / "Characters" / "Ґеня");
  // І and Ґ lie outside the range А to Я, so folding that range alone would miss both folders.
  EXPECT_EQ(tk::resolveCase(dir / "Characters" / "іван"), dir / "Characters" / "Іван");
  EXPECT_EQ(tk::resolveCase(dir / "Characters" / "ҐЕНЯ"), dir / "Characters" / "Ґеня");
}

// Where a path leads once its links are followed, for the check that a
// character's files stay inside Characters/.
TEST_F(FileFolder, LinksAreFollowedToWhereTheyLead) {
  const fs::path root = fs::absolute(dir);
  fs::create_directories(root / "Characters" / "Воин");
  fs::create_directories(root / "outside");
  std::ofstream(root / "outside" / "passwd") << "x";
  // A relative target is read from the folder that holds the link: this one leads to
  // Characters/Воин, and Away to the outside folder beside Characters.
  fs::create_directory_symlink("Воин", root / "Characters" / "Alias");
  fs::create_directory_symlink(root / "Characters" / "Воин", root / "Characters" / "Absolute");
  fs::create_directory_symlink("../outside", root / "Characters" / "Away");
  fs::create_symlink("../../outside/passwd", root / "Characters" / "Воин" / "Воин.hed");
  // Nothing creates new.chr, so the link dangles; it must still be judged by where a file written
  // through it would land.
  fs::create_symlink("../../outside/new.chr", root / "Characters" / "Воин" / "Воин.chr");
  // This link names itself and has no end to reach, so following it must give up rather than go
  // round forever.
  fs::create_symlink("Loop", root / "Characters" / "Воин" / "Loop");
  // From Characters/Воин the target climbs to Characters, enters Воин, climbs twice to the root
  // and ends in outside.
  fs::create_symlink("../Воин/../../outside", root / "Characters" / "Воин" / "Up");
  // Inside means strictly below: Characters itself expects false. Names that do not exist yet are
  // judged by the existing folders above them.
  const struct {
    const char* what;
    fs::path path;
    bool inside;
  } cases[] = {
      {"a plain folder", "Characters/Воин", true},
      {"a file not made yet", "Characters/Воин/Воин.JPG", true},
      {"a folder not made yet", "Characters/Нет/Нет.hed", true},
      {"a relative link that stays", "Characters/Alias/Воин.JPG", true},
      {"an absolute link that stays", "Characters/Absolute/x", true},
      {"a folder linked outside", "Characters/Away/x.hed", false},
      {"a file linked outside", "Characters/Воин/Воин.hed", false},
      {"a dangling link outside", "Characters/Воин/Воин.chr", false},
      {"a link to itself", "Characters/Воин/Loop", true},
      {"up and out through a link", "Characters/Воин/Up/passwd", false},
      {"dots out of the folder", "Characters/Воин/../../outside/passwd", false},
      {"the folder itself", "Characters", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tk::isInside(root / c.path, root / "Characters"), c.inside) << c.what;
    // The same cases run again with both arguments relative to the working directory, and the
    // answers must not change.
    const fs::path relative = fs::relative(root, fs::current_path()) / c.path;
    EXPECT_EQ(tk::isInside(relative, fs::relative(root, fs::current_path()) / "Characters"), c.inside) << c.what;
  }
  EXPECT_EQ(tk::followLinks(root / "Characters" / "Alias" / "Воин.JPG"), root / "Characters" / "Воин" / "Воин.JPG");
  EXPECT_EQ(tk::followLinks(root / "Characters" / "Воин" / "Воин.chr"), root / "outside" / "new.chr");
}

TEST_F(FileFolder, OnlyRegularFilesAreOpenedAndAFifoNeverHangs) {
  const fs::path fifo = dir / "portrait.JPG";
  // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so a
  // plain open would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directories(dir / "folder.hed");
  const struct {
    fs::path path;
    std::string message;
  } cases[] = {
      {fifo, "Не удалось открыть \"" + fifo.generic_string() + "\": это не обычный файл."},
      {dir / "folder.hed", "Cannot open file \"" + (dir / "folder.hed").generic_string() + "\". Is a directory"},
      {dir / "none.hed", "Cannot open file \"" + (dir / "none.hed").generic_string() + "\". No such file or directory"},
  };
  for (const auto& c : cases) {
    try {
      tk::InputFile file(c.path);
      ADD_FAILURE() << "opened " << c.path;
    } catch (const tk::OpenError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    // Both readers must refuse the same three paths, but only readFirstLines is held to the
    // narrower OpenError.
    EXPECT_THROW(tk::readFirstLines(c.path, 19), tk::OpenError);
    EXPECT_THROW(tk::readFileBytes(c.path), tk::Error);
  }
}

TEST(FirstLines, TakesOnlyTheLinesAskedForEachWithinTheBound) {
  const struct {
    const char* what;
    std::string bytes;
    std::size_t count;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF and a lone LF", "a\r\nb\nc", 19, {"a", "b", "c"}},
      {"a final break starts no line", "a\r\n", 19, {"a"}},
      {"empty lines count", "\r\n\r\nx", 19, {"", "", "x"}},
      {"lines after the count are not read", "1\n2\n3\n" + std::string(100, 'x'), 2, {"1", "2"}},
      {"a lone CR stays in its line", "a\rb\n", 19, {"a\rb"}},
      {"exactly the bound", std::string(8, 'x') + "\r\n", 19, {std::string(8, 'x')}},
      {"a long line after the count is never seen", "a\n" + std::string(50, 'x'), 1, {"a"}},
  };
  // The bound of 8 leaves out the line break: eight x's with CR LF are ten bytes and still pass.
  // Fifty x's pass too when only the one line before them is asked for.
  for (const auto& c : cases) EXPECT_EQ(tk::firstLines(c.bytes, c.count, 8, "f"), c.lines) << c.what;
  try {
    tk::firstLines("ok\n" + std::string(9, 'x') + "\n", 19, 8, "Characters/Ян/Ян.hed");
    FAIL();
  } catch (const tk::Error& e) {
    EXPECT_STREQ(e.what(), "\"Characters/Ян/Ян.hed\", строка 2: строка длиннее 8 знаков.");
  }
  EXPECT_THROW(tk::firstLines(std::string(9, 'x'), 19, 8, "f"), tk::Error);  // at the end of the text too
}

TEST_F(FileFolder, AHugeSparseFileReadsOnlyItsFirstLines) {
  // The stream gets a block of its own so that its bytes are on file before truncate extends it.
  const fs::path file = dir / "huge.hed";
  { std::ofstream(file) << "one\r\ntwo\r\n"; }
  // 8 GB of nothing behind two lines: the reader must stop after them.
  ASSERT_EQ(::truncate(file.c_str(), 8LL << 30), 0);
  EXPECT_EQ(tk::readFirstLines(file, 2), (std::vector<std::string>{"one", "two"}));
  try {
    // The third line is a run of zero bytes with no break in it. Asking for 19 lines must
    // therefore fail at the length bound instead of gathering gigabytes in memory.
    tk::readFirstLines(file, 19);
    FAIL();
  } catch (const tk::Error& e) {
    EXPECT_EQ(std::string(e.what()), "\"" + file.generic_string() + "\", строка 3: строка длиннее 65536 знаков.");
  }
}

}  // namespace
