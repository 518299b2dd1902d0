// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden battle chronicle: each recorded event as two-character codes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/character_record.h"
#include "toolkit/date_time.h"
#include "toolkit/input_file.h"

namespace velloran {

struct ChronicleCode {
  char32_t key;
  std::string_view code;
};

// Cyrillic letters (no ё/Ё), space, digits, "=", "!" and '"'; nothing else is kept.
extern const std::array<ChronicleCode, 78> ChronicleCodes;
// Cyrillic, so it can never be mistaken for a character code.
extern const std::string_view ChronicleEnd;

// One chronicle line for an event text: the codes of its first 100 characters,
// the end code, CR LF.
std::string EncodeChronicleLine(std::string_view eventText);

// A text as the chronicle keeps it: only the characters that have a code.
std::string ChronicleForm(std::string_view text);

// One line of a stored chronicle: its text, or why it is no chronicle line
// (a line torn by a crash, say).
struct ChronicleLine {
  int number = 0;  // from 1
  std::string text;
  std::string problem;  // empty for a whole line
};
// One line of a chronicle (no line break), as text, or as the file's
// Windows-1251 bytes.
ChronicleLine ReadChronicleLine(int number, std::string_view text);
ChronicleLine ReadChronicleBytes(int number, std::string_view bytes);
// Every line of a chronicle, damaged ones included.
std::vector<ChronicleLine> ReadChronicleLines(std::string_view text);

// The lines of a chronicle file one at a time as they are read, memory for one
// line at most whatever the file's size; a line over the line bound is a
// damaged line.
class ChronicleReader {
 public:
  // From byte `from`, the beginning of line `number` + 1.
  explicit ChronicleReader(tk::InputFile& file, std::uint64_t from = 0, int number = 0);
  // The next line; false at the end. `offset` is where it begins in the file.
  bool next(ChronicleLine& line, std::uint64_t& offset);
  // Where the line last read ends, its line break included.
  std::uint64_t end() const { return end_; }

 private:
  tk::LineReader lines_;
  std::uint64_t end_ = 0;
};

// The mark a battle's lines begin with in <name>.chr, made only of chronicle
// characters so that it is a chronicle line like any other:
//   == Бой 07 03 2024 18 05 09 запись 0123456789 "Ян" против "Бес" ==
// the date and time of the record the battle's save wrote (its stamp), that
// record's values (RecordValuesMark), and the two sides' names as the battle's
// lines write them, a '"' in a name doubled. Marks written before the record
// and the names were added hold the date and time alone: "== Бой <...> ==".
// No event line can be a mark: each holds an action after a name.
struct BattleMark {
  tk::DateTime when;
  std::optional<std::uint32_t> record;       // none in older marks
  std::optional<std::string> hero, monster;  // none in older marks
};
std::string MarkText(const BattleMark& mark);
// The older form, date and time alone.
std::string BattleMarkText(const tk::DateTime& when);
// The mark of a text; nothing for any other text.
std::optional<BattleMark> ReadBattleMark(std::string_view text);
// The mark as its chronicle line, names and all however long (event lines are
// cut at 100 characters, a mark is not), CR LF.
std::string EncodeBattleMark(const BattleMark& mark);

// The commit point. A battle counts once the save that appended it has put
// its record in place; the record then vouches for the battle's mark by its
// stamp (line 1) and by its values (RecordValuesMark of lines 3 to 19), and a
// kill between the two leaves a last battle the record on disk does not vouch
// for, which the next save cuts. Only the chronicle's last battle is ever in
// question: a save cuts what does not count before it appends, so every
// battle before the last counts. Whatever rewrites the record keeps it
// vouching for the last battle: the early save writes back the values it read
// (and keeps the stamp where the stamp alone vouches, see SavedChronicle), the
// workshop keeps the stamp, and every battle-end save appends a mark of its
// own, even for a battle that recorded no line.
//
// Whether the record (`raw`, as read) vouches for a mark. A mark of the older
// form cannot tell, and counts.
bool MarkMatchesRecord(const BattleMark& mark, const CharacterRecord& raw);

// What a hero's record vouches for in its chronicle.
struct SavedChronicle {
  // Where the saved battles end: before a torn last line (a save killed while
  // appending), and before a last battle the record does not vouch for (a save
  // killed before its record was in place).
  std::uint64_t length = 0;
  // The last battle counts by the record's stamp alone: the record's values
  // were changed since its battle (in the workshop, say). A rewrite of the
  // record that keeps its values must then keep that stamp too.
  bool byStampAlone = false;
};
// The file is read backwards from its end as far as its last mark only.
SavedChronicle FindSavedChronicle(tk::InputFile& chronicle, const CharacterRecord& raw);
std::uint64_t SavedChronicleLength(tk::InputFile& chronicle, const CharacterRecord& raw);
// The same where the record is not known: only a torn last line is left out.
std::uint64_t WholeChronicleLength(tk::InputFile& chronicle);

// What the start found of the hero's chronicle: which file it was, and where
// the battles the hero's record holds end in it (the rest is a save's that was
// cut off before its record was in place, or a line a kill tore).
struct HeroChronicle {
  bool exists = false;
  std::uint64_t device = 0, inode = 0;
  std::uint64_t size = 0;  // as it was then: a file changed since is looked at again
  std::uint64_t saved = 0;
  bool stampAlone = false;  // the last battle counts by the record's stamp alone (SavedChronicle)
};

// The chronicle open at `fd` as a HeroChronicle: where it is, and its size
// as the whole of it saved; nothing known when it cannot be looked at.
HeroChronicle ChronicleIdentity(int fd);
// The hero's battles are appended to the hero's own file only, never through
// a link, even one inside Characters/: the refusal of a chronicle that is one.
[[noreturn]] void RefuseLinkedChronicle(const tk::FilePath& file);

// The recorded texts of a chronicle, one per line. A line that is not a
// chronicle line throws tk::Error naming the line.
std::vector<std::string> DecodeChronicle(std::string_view text);

}  // namespace velloran
