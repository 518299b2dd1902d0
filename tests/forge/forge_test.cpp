// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "files/character_record.h"
#include "files/chronicle.h"
#include "files/digit_tables.h"
#include "files/item.h"
#include "forge/character_form.h"
#include "forge/item_form.h"
#include "game/saving.h"
#include "support/program.h"
#include "toolkit/cp1251.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"

namespace forge {
namespace {

// Tests the conversion between an editable plain text and the encoded character, item and
// chronicle files, first through the library's functions and then by running the forge program as
// a separate process. Round trips carry much of the weight: encoding what was decoded has to give
// back the same bytes. Warrior and Sword are sound plain forms, which the refusal tests alter to
// provoke an error. The program's tests are built when VELLORAN_FORGE names the program, and they
// watch standard output, standard error and the exit status: 0 for success, 1 for refused or
// damaged input, 2 for an unknown command.
const std::string Warrior =
    "name=Воин\ngold=10\nhealth=120/120\nmana=20/20\nstrength=35/35\ndexterity=14/14\n"
    "intelligence=5/5\nwisdom=12/12\nexperience=0/1000\npotions=50/50\n";

std::string DecodedLine(const std::string& bytes, int line) {
  return velloran::DecodedCharacterLines(velloran::CharacterLinesFromBytes(bytes))[static_cast<std::size_t>(line - 1)];
}

TEST(ForgeCharacter, WritesTheRecordTheGameReads) {
  const std::string bytes = EncodeCharacter(Warrior);
  EXPECT_EQ(velloran::CharacterLinesFromBytes(bytes)[0], velloran::NoiseCodes[0]);
  EXPECT_EQ(velloran::CharacterLinesFromBytes(bytes)[1], "Воин");
  // The name is stored as plain Windows-1251 text, not in digit letters, so its bytes can be
  // searched for directly.
  EXPECT_NE(bytes.find(tk::utf8ToCp1251("Воин") + "\r\n"), std::string::npos);
  const std::pair<int, const char*> expected[] = {
      {3, "10"}, {4, "120"}, {5, "120"}, {6, "20"},  {7, "20"}, {8, "35"},    {9, "35"},  {10, "14"}, {11, "14"},
      {12, "5"}, {13, "5"},  {14, "12"}, {15, "12"}, {16, "0"}, {17, "1000"}, {18, "50"}, {19, "50"}};
  for (auto [line, value] : expected) EXPECT_EQ(DecodedLine(bytes, line), value) << "line " << line;
  // 19 lines, each ended by CR LF.
  std::size_t crlf = 0;
  // Stepping on by 2 skips the pair just found, so each line end is counted once.
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++crlf;
  EXPECT_EQ(crlf, 19u);
}

TEST(ForgeCharacter, RoundTripsToTheSameBytes) {
  const std::string sources[] = {
      Warrior,
      "stamp=07.03.2024 18:05:09\n" + Warrior,
      "noise=7\n" + Warrior,
      "# comment\n\nname=Старый волк\ngold=007\nhealth=-13/40\nmana=0/0\nstrength=2147483647/1\n"
      "dexterity=-2147483648/0\nintelligence=0/0\nwisdom=0/0\nexperience=123456/999999\npotions=-5/99999\n",
  };
  for (const std::string& source : sources) {
    const std::string bytes = EncodeCharacter(source);
    const std::string plain = DecodeCharacter(bytes);
    // Bytes are compared, not texts, because the comment and the blank line of the last source
    // have no place in the record and do not come back.
    EXPECT_EQ(EncodeCharacter(plain), bytes) << plain;
  }
  // Values travel as text, not as numbers: the leading zeros of 007, the minus signs and the
  // lowest 32-bit integer must all come back as written.
  const std::string signs = DecodeCharacter(EncodeCharacter(sources[3]));
  EXPECT_NE(signs.find("health=-13/40\n"), std::string::npos) << signs;
  EXPECT_NE(signs.find("dexterity=-2147483648/0\n"), std::string::npos) << signs;
  EXPECT_NE(signs.find("gold=007\n"), std::string::npos) << signs;
  EXPECT_NE(signs.find("potions=-5/99999\n"), std::string::npos) << signs;
}

// Files as the game's own saves and older forges wrote them, not only as this
// forge writes them: decoding and encoding again gives back every byte.
TEST(ForgeCharacter, DecodeThenEncodeKeepsEveryByteOfLinesOneAndTwo) {
  auto record = [](const std::string& line1, const std::string& name) {
    velloran::CharacterRecord r;
    r[0] = line1;
    r[1] = name;
    for (int line = 3; line <= 19; ++line)
      r[static_cast<std::size_t>(line - 1)] =
          velloran::EncodeDigits(line == 17 ? "1000" : "12", *velloran::CharacterLineTable(line));
    return velloran::RecordBytes(r);
  };
  // These are contents a line-based text form loses easily. A CR at the end of the name is
  // followed by the line's own CR LF, and of the two CRs just the last belongs to the line end.
  // Backslashes must survive because the plain form writes a CR as \r.
  const struct {
    const char* label;
    std::string line1, name;
  } cases[] = {
      {"a battle-end stamp", velloran::EncodeDigits("07.03.2024?}18:05:09", velloran::StampDigits), "Ян"},
      {"a stamp of 25 positions", "sjzsgzdsdfsgxsjxsgxsssssa", "Ян"},
      {"a stamp with other letters", "sjzsgzdsdf?}sgxsj", "Ян"},
      {"an empty line 1", "", "Ян"},
      {"a noise code", std::string(velloran::NoiseCodes[7]), "Ян"},
      {"a CR at the end of the name", "xv", "Ян\r"},
      {"a CR inside the name", "xv", "Я\rн"},
      {"backslashes in the name", "xv", "a\\r\\\\b\\"},
      {"an empty name", "xv", ""},
      {"a CR at the end of line 1", "sjzsg\r", "Ян"},
  };
  for (const auto& c : cases) {
    const std::string bytes = record(c.line1, c.name);
    const std::string plain = DecodeCharacter(bytes);
    std::string again;
    ASSERT_NO_THROW(again = EncodeCharacter(plain)) << c.label << "\n" << plain;
    EXPECT_EQ(again, bytes) << c.label << "\n" << plain;
  }
}

TEST(ForgeCharacter, DecodeShowsDamagedValuesAsTheGameSeesThem) {
  // The plain digits 123 are not digit letters, so the gold decodes to nothing, just like the
  // lines that are absent altogether. The result is for reading: a pair with an empty maximum is
  // refused when encoded.
  const std::string plain = DecodeCharacter("xv\r\nName\r\n123\r\n");
  EXPECT_EQ(plain,
            "noise=0\nname=Name\ngold=\nhealth=/\nmana=/\nstrength=/\ndexterity=/\nintelligence=/\n"
            "wisdom=/\nexperience=/\npotions=/\n");
}

TEST(ForgeCharacter, RefusesBadPlainForms) {
  // Changes the first place where from occurs, on a copy. If from is not in the text, replace
  // throws std::out_of_range and the test fails, so a change to Warrior cannot quietly turn a case
  // into the unaltered form.
  auto replace = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  // The digit limits belong to the line and count characters, not size: 123456 is accepted as
  // experience above but refused as potions, and 00000000010 is refused as gold although its value
  // is 10.
  const std::string refused[] = {
      replace(Warrior, "gold=10\n", ""),                         // missing key
      Warrior + "luck=3\n",                                      // unknown key
      replace(Warrior, "gold=10", "gold=ten"),                   // not an integer
      replace(Warrior, "health=120/120", "health=120"),          // no maximum
      replace(Warrior, "mana=20/20", "mana=20/"),                // empty maximum
      replace(Warrior, "wisdom=12/12", "wisdom=12/2147483648"),  // beyond 32 bits
      replace(Warrior, "gold=10", "gold=+10"),                   // a sign the file cannot keep
      "gold=10\n" + Warrior,                                     // out of order
      "stamp=1\nnoise=1\n" + Warrior,                            // both line-1 forms
      "noise=10\n" + Warrior,                                    // no such noise code
      replace(Warrior, "Воин", "Warrior 😀"),                     // not Windows-1251
      replace(Warrior, "gold=10", "gold"),                       // no "="
      replace(Warrior, "potions=50/50", "potions=123456/50"),    // the line keeps five digits
      replace(Warrior, "gold=10", "gold=00000000010"),           // the line keeps ten digits
      replace(Warrior, "Воин", "Во\rин"),                        // a raw CR: write it as \r
      "noise=1\nline1=ab\n" + Warrior,                           // two line-1 forms
  };
  for (const std::string& source : refused) EXPECT_THROW(EncodeCharacter(source), tk::Error) << source;
}

// The kind decides the third line's meaning: a weapon such as o has attack=minimum-maximum where
// armour has a single defence value.
const std::string Sword = "kind=o\nattack=3-7\nhealth=5\nmana=0\nstrength=0\ndexterity=0\nintelligence=0\nwisdom=0\n";

TEST(ForgeItem, RoundTripsToTheSameBytes) {
  const std::string sources[] = {
      Sword,
      "kind=r\ndefence=5\nhealth=0\nmana=50\nstrength=99999\ndexterity=0\nintelligence=0\nwisdom=0\n",
      "kind=w\nattack=00-99999\nhealth=12\nmana=3\nstrength=0\ndexterity=2\nintelligence=0\nwisdom=7\n",
  };
  for (const std::string& source : sources) {
    const std::string bytes = EncodeItem(source);
    // Item sources hold no comments or blank lines, so here the text itself has to come back
    // unchanged, including the minimum written as 00.
    EXPECT_EQ(DecodeItem(bytes), source);
    EXPECT_EQ(EncodeItem(DecodeItem(bytes)), bytes);
  }
}

TEST(ForgeItem, AnInvertedAttackIsWrittenAsGivenWithAWarning) {
  auto replace = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  // The minimum 9 lies above the maximum 3. That is no error: the bytes keep both numbers in the
  // given order, and one warning quotes them.
  const std::string inverted = replace(Sword, "attack=3-7", "attack=9-3");
  std::vector<std::string> warnings;
  const std::string bytes = EncodeItem(inverted, &warnings);
  EXPECT_EQ(DecodeItem(bytes), inverted);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("9"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("3"), std::string::npos) << warnings[0];
  warnings.clear();
  EncodeItem(Sword, &warnings);
  // Equal bounds are a valid range and must not warn.
  EncodeItem(replace(Sword, "attack=3-7", "attack=5-5"), &warnings);
  EXPECT_TRUE(warnings.empty());
}

TEST(ForgeItem, RefusesWhatTheGameCouldNotRead) {
  auto replace = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  // The key has to match the kind: o refuses a defence, and the last entry shows that h refuses an
  // attack. Attack numbers take no sign, since the hyphen separates the two.
  const std::string refused[] = {
      replace(Sword, "kind=o", "kind=x"),
      replace(Sword, "attack=3-7", "defence=3"),
      replace(Sword, "attack=3-7", "attack=3"),
      replace(Sword, "attack=3-7", "attack=-3-7"),
      replace(Sword, "health=5", "health=100000"),
      replace(Sword, "health=5", "health=99999\nmana=99999"),
      replace(Sword, "wisdom=0\n", ""),
      Sword + "luck=1\n",
      "kind=h\nattack=1-2\nhealth=0\nmana=0\nstrength=0\ndexterity=0\nintelligence=0\nwisdom=0\n",
  };
  for (const std::string& source : refused) EXPECT_THROW(EncodeItem(source), tk::Error) << source;
}

#ifdef VELLORAN_FORGE
struct ForgeRun {
  // The exit status, or -1 if the command could not be started or did not exit normally.
  int status;
  std::string out, err;
};

// Runs the program through the shell. popen carries just standard output, so the input comes from
// a file and standard error goes to another; the process id in their names keeps test processes
// running side by side apart. The arguments go into the command as they are, so a caller must
// quote a path that may contain spaces.
ForgeRun Forge(const std::string& arguments, const std::string& input = "") {
  const std::filesystem::path in = std::filesystem::current_path() / ("forge-in-" + std::to_string(::getpid()));
  const std::filesystem::path err = std::filesystem::current_path() / ("forge-err-" + std::to_string(::getpid()));
  // The stream is a temporary, closed at the end of this statement, so the whole input is on disk
  // before the command starts.
  std::ofstream(in, std::ios::binary) << input;
  const std::string command =
      std::string("'") + VELLORAN_FORGE + "' " + arguments + " < '" + in.string() + "' 2>'" + err.string() + "'";
  ForgeRun run{-1, {}, {}};
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    // pclose waits for the command to end, so the error file is complete when it is read below.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::filesystem::remove(in);
  run.err = tk::readFileBytes(err);
  std::filesystem::remove(err);
  return run;
}

TEST(ForgeProgram, WritesNothingAndFailsOnRefusedInput) {
  const ForgeRun good = Forge("encode character", Warrior);
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.out, EncodeCharacter(Warrior));
  const ForgeRun bad = Forge("encode character", Warrior + "luck=1\n");
  EXPECT_EQ(bad.status, 1);
  // A refusal must leave no partial record on the output, which may be redirected straight into a
  // file.
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(Forge("encode item", "kind=x\n").out, "");
  EXPECT_EQ(Forge("encode item", Sword).err, "");
  EXPECT_EQ(Forge("frobnicate").status, 2);
  const ForgeRun help = Forge("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* command :
       {"encode character", "decode character", "encode item", "decode item", "decode chronicle", "check DIR"})
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
}
// A slot's spare item is a note: printed apart, it fails nothing; a real problem beside it does.
TEST(ForgeProgram, TheCheckPassesAFolderWithNotesOnlyAndFailsOnAProblem) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::absolute("check-notes");
  // Clears what an interrupted earlier run may have left, since this folder's name is the same
  // each time.
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", folder / "Characters", fs::copy_options::recursive);
  const fs::path arm = folder / "Characters/Воин/Equipement/RightArm";
  // The copy fits the slot and has its own picture, so being spare is the one thing to report.
  // "Меч" sorts before "Секира" and stays the item in use.
  fs::copy_file(arm / "Меч.wep", arm / "Секира.wep");
  fs::copy_file(arm / "Меч.jpg", arm / "Секира.jpg");

  const ForgeRun notes = Forge("check '" + folder.string() + "'");
  EXPECT_EQ(notes.status, 0) << notes.out << notes.err;
  EXPECT_NE(notes.out.find("RightArm/Секира.wep: note: spare: the slot uses Меч.wep"), std::string::npos) << notes.out;
  EXPECT_NE(notes.err.find("0 problem(s), 1 note(s)"), std::string::npos) << notes.err;

  // The spare item stays in place: the count must show one of each, and the missing portrait alone
  // changes the status.
  fs::remove(folder / "Characters/Воин/Воин.JPG");
  const ForgeRun problem = Forge("check '" + folder.string() + "'");
  EXPECT_EQ(problem.status, 1);
  EXPECT_NE(problem.err.find("1 problem(s), 1 note(s)"), std::string::npos) << problem.err;
  fs::remove_all(folder);
}

TEST(ForgeProgram, WarnsOnStandardErrorOfAnInvertedAttack) {
  std::string inverted = Sword;
  inverted.replace(inverted.find("3-7"), 3, "9-3");
  const ForgeRun run = Forge("encode item", inverted);
  EXPECT_EQ(run.status, 0);
  // The warning goes to standard error, so the encoded bytes on standard output stay the same as
  // the library's.
  EXPECT_EQ(run.out, EncodeItem(inverted));
  EXPECT_NE(run.err.find("warning"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("9"), std::string::npos) << run.err;
}

TEST(ForgeProgram, DecodingAChronicleReportsADamagedLineAndGoesOn) {
  const std::string file = "forge-chronicle-" + std::to_string(::getpid()) + ".chr";
  // Seven bytes of an encoded line lack the code that ends it. The cut also drops the line break,
  // which is why one is added to this line by hand below.
  const std::string torn = velloran::EncodeChronicleLine("Волк убит!").substr(0, 7);
  std::ofstream(file, std::ios::binary) << tk::utf8ToCp1251(velloran::EncodeChronicleLine("Маг = 30") + torn + "\r\n" +
                                                            velloran::EncodeChronicleLine("Волк"));
  const ForgeRun run = Forge("decode chronicle " + file);
  std::filesystem::remove(file);
  // Both whole lines around the damage are printed, yet the status still tells a script that
  // something was wrong.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Маг = 30\nВолк\n");
  EXPECT_EQ(run.err, "velloran-forge: " + file + ", line 2: нет кода конца строки\n");
  const ForgeRun help = Forge("--help");
  EXPECT_NE(help.out.find("damaged line"), std::string::npos);
}

// With the hero's record beside it, the decode tells the battles the game
// counts from a battle whose save was cut off before the record came.
TEST(ForgeProgram, DecodingAChronicleShowsABattleItsRecordNeverGotAsNotSaved) {
  const std::filesystem::path folder = "forge-not-saved-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  velloran::CharacterRecord record;
  record[0] = "ab";
  record[1] = "Ян";
  std::ofstream(folder / "Ян.hed", std::ios::binary) << velloran::RecordBytes(record);
  velloran::BattleMark saved{{2024, 3, 7, 18, 5, 9}, velloran::RecordValuesMark(record), "Ян", "Волк"};
  // The mark must differ from that of the record on disk, and adding 1 to the matching one ensures
  // it. This battle therefore counts as not saved, while the one before it matches.
  velloran::BattleMark cut{{2024, 3, 8, 9, 0, 0}, saved.record.value() + 1, "Ян", "Волк"};
  std::ofstream(folder / "Ян.chr", std::ios::binary)
      << tk::utf8ToCp1251(velloran::EncodeBattleMark(saved) + velloran::EncodeChronicleLine("Маг = 30") +
                          velloran::EncodeBattleMark(cut) + velloran::EncodeChronicleLine("Волк"));
  const ForgeRun run = Forge("decode chronicle " + (folder / "Ян.chr").string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, velloran::MarkText(saved) + "\nМаг = 30\n" + velloran::MarkText(cut) + "\nВолк\n");
  EXPECT_EQ(run.err, "velloran-forge: " + (folder / "Ян.chr").string() +
                         ", line 3 on: not saved: the battle's save was cut off before the hero's record was in place; "
                         "the next save of the hero removes these lines\n");
  // Without the record beside it, every whole battle is shown as it stands.
  std::filesystem::remove(folder / "Ян.hed");
  EXPECT_EQ(Forge("decode chronicle " + (folder / "Ян.chr").string()).status, 0);
  std::filesystem::remove_all(folder);
}

TEST(ForgeProgram, OutputPastTheFileSizeLimitFailsWithAMessage) {
  const std::filesystem::path out = std::filesystem::current_path() / ("forge-limit-" + std::to_string(::getpid()));
  // The file size limit does not apply to a pipe, so standard output is pointed at a regular file.
  // What run.out then holds is the program's error message.
  const velloran::testing::ProgramRun run =
      velloran::testing::RunProgram(VELLORAN_FORGE, {"encode", "character"}, Warrior, [&out] {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        // By default this signal kills a process that writes past the limit. The program has to
        // cope with it itself and exit with a message, which WIFEXITED checks below.
        std::signal(SIGXFSZ, SIG_DFL);  // as a shell would start it
        // Ten bytes are far too few: the 19 line ends of the record alone take 38.
        const rlimit small{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &small);
      });
  std::filesystem::remove(out);
  ASSERT_TRUE(WIFEXITED(run.status)) << "killed by signal " << WTERMSIG(run.status);
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_EQ(run.out, "velloran-forge: cannot write the output: File too large\n");
}
#endif

}  // namespace
}  // namespace forge
