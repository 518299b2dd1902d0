// SPDX-License-Identifier: GPL-3.0-or-later
// velloran-forge: makes and reads the game's character, item and chronicle files.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "files/character_record.h"
#include "files/chronicle.h"
#include "files/paths.h"
#include "forge/character_form.h"
#include "forge/check_tree.h"
#include "forge/item_form.h"
#include "toolkit/cp1251.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/paths.h"
#include "toolkit/process.h"

namespace {

// Turns the command-line words into one call of the forge, chronicle or checking functions, and
// the outcome into an exit status. main matches both the number of arguments and the words
// themselves. The encode commands and the decoding of characters and items build their whole
// result in memory before Emit writes it, so an exception on the way leaves standard output
// untouched. The chronicle decoder and the folder check print line by line instead and count what
// they report. A std::exception from any command ends in main as one line on standard error and
// status 1.
const char* const Help = R"(velloran-forge: character, item and chronicle files of Velloran

Usage:
  velloran-forge encode character < PLAIN > NAME.hed
      Reads the plain form of a character from standard input and writes the
      character file to standard output. Keys, one per line, in this order:
        stamp=DD.MM.YYYY HH:MM:SS  optional: the stamp of a battle-end save
                                   (its first 20 characters are encoded)
        noise=N                    optional, instead of stamp: noise code 0..9
        line1=TEXT                 optional, instead of either: line 1 as it
                                   stands (decode gives it when neither fits)
                                   Without any of the three, noise code 0 is
                                   written.
        name=TEXT                  line 2, plain; \r stands for a carriage
                                   return and \\ for a backslash
        gold=N
        health=N/M                 current (without equipment) / maximum
        mana=N/M
        strength=N/M
        dexterity=N/M
        intelligence=N/M
        wisdom=N/M
        experience=N/M             gained / needed for the next level
        potions=N/M                healing / mana reserve
      Values are decimal integers, a minus sign allowed, of at most ten digits
      within 32 bits; the reserves (potions) of at most five. Blank lines and lines
      starting with "#" are ignored. A missing, unknown or misplaced key or a
      bad value is refused and nothing is written.
  velloran-forge decode character FILE
      Prints the plain form of a character file, values exactly as the game
      decodes them (leading zeros and empty values included). Encoding it
      again gives back the same bytes for every file the game or the forge
      writes.
  velloran-forge encode item < PLAIN > NAME.wep
      Reads an item's plain form and writes the two-line item file. Keys:
        kind=K          o one-handed, t two-handed, w bow (weapons);
                        q shield, h helmet, a armour, b boots, r ring, z talisman
        attack=MIN-MAX  weapons only
        defence=N       armour only
        health=N  mana=N  strength=N  dexterity=N  intelligence=N  wisdom=N
      Each value is 0..99999. The six bonus tags must begin within the first 20
      characters of their line, so the first five bonuses together may take
      at most nine digits; the forge refuses what the game could not read. An
      attack whose minimum is above its maximum is written as given (the game
      reads it so) with a warning on standard error.
  velloran-forge decode item FILE
      Prints the plain form of an item file as the equipment step reads it.
  velloran-forge decode chronicle FILE
      Prints each recorded line of a chronicle file (NAME.chr) as text, line
      by line as it reads them, whatever the file's size. A damaged line is
      reported on standard error with its number and left out; the lines after
      it are still printed. Lines the game does not count are printed and
      reported as not saved: a battle whose save was cut off before the hero's
      record (NAME.hed beside the file) was in place, and a line torn by a
      kill; the next save of the hero removes them. The exit status is 1 when
      anything was reported.
  velloran-forge check DIR
      Reads every character under DIR/Characters as the game would (the name,
      the 19 record lines, each value line an integer, the reserves, the
      portrait) and every item as the equipment step would (slot and kind,
      tags, values, the picture beside it). Prints each problem with its file
      and line, and apart from them, marked "note:", what the game passes by
      without harm (an item a slot keeps spare beside the one it wears);
      exits with 1 if there is any problem, with 0 for notes alone.
  velloran-forge --help
      This text.

Exit status: 0 on success (notes alone included), 1 on refused input or
problems found, 2 on misuse.
)";

// Empty input makes the insertion below set the failbit of the string stream, which does no harm:
// str() still returns the empty string, so the encoder receives empty text and decides what to do
// with it.
std::string ReadStandardInput() {
  std::ostringstream in;
  in << std::cin.rdbuf();
  return in.str();
}

std::string ReadFile(const std::string& path) { return tk::readFileBytes(path); }

int Usage() {
  std::cerr << "velloran-forge: unknown command; see velloran-forge --help\n";
  return 2;
}

// Only a complete result reaches standard output.
int Emit(const std::string& bytes) {
  // Written by length, so a zero byte in the result does not cut it short.
  std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush must come before the test. A full disk or closed pipe may show only when buffered
  // bytes are really written, and without it the failure would come after status 0 had been
  // chosen.
  std::cout.flush();
  if (std::cout) return 0;
  std::cerr << "velloran-forge: cannot write the output: " << std::strerror(errno) << "\n";
  return 1;
}

// Where the battles the record beside a chronicle holds end; without a
// record, only a torn last line is not counted.
std::uint64_t SavedLength(const std::filesystem::path& chronicle) {
  // Opened outside the try block, so a chronicle that cannot be opened is not mistaken for one
  // without a record; that error goes on to the caller.
  tk::InputFile file{tk::FilePath(chronicle)};
  // stem() drops only the last extension: A.B.chr leads to A.B followed by RecordEnding, in the
  // same folder.
  const std::filesystem::path record =
      tk::resolveCase(chronicle.parent_path() / (chronicle.stem().string() + std::string(velloran::RecordEnding)))
          .full();
  try {
    // A tk::Error from either call leads to the fallback below, so a record that is refused counts
    // the same as one that is absent. Other exceptions pass through.
    return velloran::SavedChronicleLength(file, velloran::ReadCharacterFile(record));
  } catch (const tk::Error&) {
    return velloran::WholeChronicleLength(file);
  }
}

// Read and printed line by line: memory for one line at most. A damaged line
// is reported and left out; the lines after it still count.
int DecodeChronicleFile(const std::string& path) {
  // Has to be known before the first line is printed, since each line's offset is compared with
  // it.
  const std::uint64_t saved = SavedLength(path);
  tk::InputFile file{tk::FilePath(path)};
  velloran::ChronicleReader reader(file);
  velloran::ChronicleLine line;
  std::uint64_t offset = 0;
  int reported = 0;
  bool unsaved = false;
  while (reader.next(line, offset)) {
    // The bound itself is already outside the saved part: with saved at 120, a line at offset 120
    // is reported and one at 119 is not. The flag keeps this to one message for the whole tail,
    // whose lines are still printed below.
    if (offset >= saved && !unsaved) {
      unsaved = true;
      ++reported;
      std::cerr << "velloran-forge: " << path << ", line " << line.number
                << " on: not saved: the battle's save was cut off before the hero's record was in place; the next "
                   "save of the hero removes these lines\n";
    }
    // Checked apart from the saved bound, so a damaged line in the unsaved tail adds its own
    // report to the one for the tail. Only whether the count is above zero matters in the end.
    if (line.problem.empty()) {
      std::cout << line.text << '\n';
      continue;
    }
    ++reported;
    std::cerr << "velloran-forge: " << path << ", line " << line.number << ": " << line.problem << "\n";
  }
  std::cout.flush();
  // Checked once after the loop, as a failed stream stays failed. It comes before the reported
  // count because lost output has to be named even when no line was damaged.
  if (!std::cout) {
    std::cerr << "velloran-forge: cannot write the output: " << std::strerror(errno) << "\n";
    return 1;
  }
  return reported > 0 ? 1 : 0;
}

}  // namespace

// Findings go to standard output and the totals to standard error, so redirected output holds
// findings only. With nothing found, nothing is printed and the status is 0.
int RunCheck(const std::string& dir) {
  std::size_t problems = 0, notes = 0;
  for (const forge::Problem& found : forge::CheckTreeProblems(velloran::DataFolder(dir, dir))) {
    std::cout << forge::ProblemLine(found) << "\n";
    // The conditional yields the counter itself, not a copy, so the increment lands in notes or in
    // problems.
    ++(found.note ? notes : problems);
  }
  if (problems > 0 || notes > 0)
    std::cerr << "velloran-forge: " << problems << " problem(s), " << notes << " note(s)\n";
  // Notes alone are no failure: the game plays the folder as it is.
  return problems == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  tk::ignoreFileSizeLimitSignal();
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
      std::cout << Help;
      return 0;
    }
    if (args.size() == 2 && args[0] == "encode" && args[1] == "character")
      return Emit(forge::EncodeCharacter(ReadStandardInput()));
    if (args.size() == 2 && args[0] == "encode" && args[1] == "item") {
      std::vector<std::string> warnings;
      const std::string bytes = forge::EncodeItem(ReadStandardInput(), &warnings);
      // Warnings go to standard error and leave the status alone; the item's bytes on standard
      // output stay free of them.
      for (const std::string& warning : warnings) std::cerr << "velloran-forge: warning: " << warning << "\n";
      return Emit(bytes);
    }
    if (args.size() == 3 && args[0] == "decode" && args[1] == "character")
      return Emit(forge::DecodeCharacter(ReadFile(args[2])));
    if (args.size() == 3 && args[0] == "decode" && args[1] == "item") return Emit(forge::DecodeItem(ReadFile(args[2])));
    if (args.size() == 3 && args[0] == "decode" && args[1] == "chronicle") return DecodeChronicleFile(args[2]);
    if (args.size() == 2 && args[0] == "check") return RunCheck(args[1]);
    // Reached for a known command with the wrong number of arguments too: "decode item" without
    // FILE has two words and matches nothing above.
    return Usage();
  } catch (const std::exception& e) {
    std::cerr << "velloran-forge: " << e.what() << "\n";
    return 1;
  }
}
