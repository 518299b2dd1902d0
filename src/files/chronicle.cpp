// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/chronicle.h"

#include <sys/stat.h>

#include "toolkit/cp1251.h"
#include "toolkit/error.h"
#include "toolkit/lines.h"
#include "toolkit/utf8.h"

namespace velloran {

// clang-format off
const std::array<ChronicleCode, 78> ChronicleCodes{{
    {U'а', "AS"}, {U'б', "mK"}, {U'в', "zU"}, {U'г', "hr"}, {U'д', "Nn"}, {U'е', "td"}, {U'ж', "Qx"},
    {U'з', "ip"}, {U'и', "mm"}, {U'й', "Oz"}, {U'к', "GX"}, {U'л', "vu"}, {U'м', "oG"}, {U'н', "pM"},
    {U'о', "Nt"}, {U'п', "Eb"}, {U'р', "Pw"}, {U'с', "TR"}, {U'т', "RR"}, {U'у', "Q*"}, {U'ф', "OK"},
    {U'х', "rq"}, {U'ц', "xX"}, {U'ч', "dk"}, {U'ш', "lx"}, {U'щ', "vg"}, {U'ъ', "&X"}, {U'ы', "kt"},
    {U'ь', "yy"}, {U'э', "Px"}, {U'ю', "xk"}, {U'я', "wN"}, {U'А', "#Q"}, {U'Б', "zT"}, {U'В', "Yu"},
    {U'Г', "#v"}, {U'Д', "Nh"}, {U'Е', "DJ"}, {U'Ж', "iu"}, {U'З', "$h"}, {U'И', "xw"}, {U'Й', "Kx"},
    {U'К', "nW"}, {U'Л', "cj"}, {U'М', "Hi"}, {U'Н', "pA"}, {U'О', "xV"}, {U'П', "gf"}, {U'Р', "zk"},
    {U'С', "bl"}, {U'Т', "UU"}, {U'У', "$a"}, {U'Ф', "HD"}, {U'Х', "rp"}, {U'Ц', "mb"}, {U'Ч', "Ll"},
    {U'Ш', "FM"}, {U'Щ', "t*"}, {U'Ъ', "SL"}, {U'Ы', "N%"}, {U'Ь', "HG"}, {U'Э', "RG"}, {U'Ю', "dX"},
    {U'Я', "GT"}, {U' ', "u&"}, {U'0', "XA"}, {U'1', "&z"}, {U'2', "Vy"}, {U'3', "BG"}, {U'4', "jp"},
    {U'5', "ux"}, {U'6', "vN"}, {U'7', "v+"}, {U'8', "Hh"}, {U'9', "#D"}, {U'=', "wV"}, {U'!', "VC"},
    {U'"', "VH"},
}};
// clang-format on

const std::string_view ChronicleEnd = "юэ";

namespace {

// Counted in characters of the event text before any is dropped, so one without a code still uses
// up a place.
constexpr std::size_t RecordedCharacters = 100;

// Returns an empty view for a character without a code. The encoders rely on this: appending the
// empty view drops the character, and ChronicleForm tests for it.
std::string_view CodeOf(char32_t c) {
  for (const ChronicleCode& entry : ChronicleCodes)
    if (entry.key == c) return entry.code;
  return {};
}

// Every two-byte code to its entry, so a long chronicle decodes at the speed
// of its reading.
std::size_t PairIndex(char first, char second) {
  // The casts to unsigned char keep a byte of 0x80 or more from turning into a huge index where
  // char is signed. The result stays within 0 to 65535, the size of EntryOf's table: "AS" is 0x41
  // and 0x53, so 0x4153.
  return std::size_t{static_cast<unsigned char>(first)} << 8 | static_cast<unsigned char>(second);
}

const ChronicleCode* EntryOf(std::string_view code) {
  // Built once, on the first call. It holds pointers into ChronicleCodes, so the entries are not
  // copied; a pair that is no code stays null.
  static const std::vector<const ChronicleCode*> byCode = [] {
    std::vector<const ChronicleCode*> table(std::size_t{1} << 16, nullptr);
    for (const ChronicleCode& entry : ChronicleCodes) table[PairIndex(entry.code[0], entry.code[1])] = &entry;
    return table;
  }();
  if (code.size() != 2) return nullptr;
  return byCode[PairIndex(code[0], code[1])];
}

}  // namespace

std::string EncodeChronicleLine(std::string_view eventText) {
  const std::u32string chars = tk::codePoints(eventText);
  std::string line;
  // "Ян!" becomes "GT", "pM", "VC" and then the end code.
  for (std::size_t p = 0; p < chars.size() && p < RecordedCharacters; ++p) line += CodeOf(chars[p]);
  line += ChronicleEnd;
  line += "\r\n";
  return line;
}

// Unlike EncodeChronicleLine it has no length limit. "Бой: 5" comes back as "Бой 5", since the
// colon has no code.
std::string ChronicleForm(std::string_view text) {
  std::u32string kept;
  for (char32_t c : tk::codePoints(text))
    if (!CodeOf(c).empty()) kept += c;
  return tk::toUtf8(kept);
}

namespace {

// Keeps the last two digits of a non-negative number: 7 gives "07", 123 gives "23".
std::string TwoDigits(int v) {
  return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

// The number of `width` digits at `at`, or -1.
long long NumberAt(std::string_view text, std::size_t at, std::size_t width) {
  // Each place must hold a digit, so a sign, a space or a text that is too short gives -1, which
  // no valid number can equal.
  if (at + width > text.size()) return -1;
  long long value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The mark's fixed words may use only characters that have a code. Any other would be dropped on
// encoding, and ReadBattleMark would then no longer recognise the mark.
constexpr std::string_view MarkOpening = "== Бой ";
constexpr std::string_view MarkClosing = " ==";
constexpr std::string_view RecordWord = " запись ";
constexpr std::string_view Against = " против ";
// "DD MM YYYY HH MM SS", and the record's ten digits.
constexpr std::size_t WhenLength = 19;
// Ten digits hold the largest 32-bit value, 4294967295.
constexpr std::size_t RecordDigits = 10;

// Spaces part the numbers because neither a dot nor a colon has a code.
std::string WhenText(const tk::DateTime& t) {
  // Adding 10000 and cutting off the leading 1 pads the year to four digits: 987 becomes 10987,
  // then "0987".
  const std::string year = std::to_string(t.year % 10000 + 10000).substr(1);
  return TwoDigits(t.day) + " " + TwoDigits(t.month) + " " + year + " " + TwoDigits(t.hour) + " " +
         TwoDigits(t.minute) + " " + TwoDigits(t.second);
}

std::optional<tk::DateTime> ReadWhen(std::string_view body) {
  // The exact length is checked first, so the fixed positions read below are all inside the text.
  if (body.size() != WhenLength) return std::nullopt;
  for (std::size_t space : {2u, 5u, 10u, 13u, 16u})
    if (body[space] != ' ') return std::nullopt;
  const long long parts[] = {NumberAt(body, 0, 2),  NumberAt(body, 3, 2),  NumberAt(body, 6, 4),
                             NumberAt(body, 11, 2), NumberAt(body, 14, 2), NumberAt(body, 17, 2)};
  for (long long part : parts)
    if (part < 0) return std::nullopt;
  // The text runs day, month, year, while DateTime is filled with the year first, hence the
  // indexes 2, 1, 0.
  return tk::DateTime{static_cast<int>(parts[2]), static_cast<int>(parts[1]), static_cast<int>(parts[0]),
                      static_cast<int>(parts[3]), static_cast<int>(parts[4]), static_cast<int>(parts[5])};
}

// A name between quotes, a quote in it doubled.
std::string Quoted(std::string_view name) {
  // The name goes through ChronicleForm first, so what ReadQuoted gives back later is that form
  // and not always the name as passed in. Going byte by byte is sound in UTF-8, where the byte of
  // '"' never occurs inside a longer character. The name Ян "Лис" is written as "Ян ""Лис""".
  std::string out = "\"";
  for (char c : ChronicleForm(name)) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// The quoted name at the start of `text`; `text` is left after it.
std::optional<std::string> ReadQuoted(std::string_view& text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string name;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != '"') {
      name += text[i];
      continue;
    }
    // This test must come before the name is closed: two quotes in a row stand for one quote in
    // the name, and the second is stepped over so that it does not end the name.
    if (i + 1 < text.size() && text[i + 1] == '"') {
      name += '"';
      ++i;
      continue;
    }
    text.remove_prefix(i + 1);
    return name;
  }
  // No closing quote was found; `text` is left as it was.
  return std::nullopt;
}

bool Take(std::string_view& text, std::string_view word) {
  // substr shortens itself when the text is shorter than the word, so a short text simply does not
  // match and stays unchanged.
  if (text.substr(0, word.size()) != word) return false;
  text.remove_prefix(word.size());
  return true;
}

}  // namespace

std::string BattleMarkText(const tk::DateTime& when) {
  return std::string(MarkOpening) + WhenText(when) + std::string(MarkClosing);
}

std::string MarkText(const BattleMark& mark) {
  std::string text = std::string(MarkOpening) + WhenText(mark.when);
  if (mark.record) {
    const std::string digits = std::to_string(*mark.record);
    // A 32-bit number has at most ten digits, so the subtraction cannot wrap below zero. 42 is
    // written as 0000000042.
    text += std::string(RecordWord) + std::string(RecordDigits - digits.size(), '0') + digits;
  }
  // Names are written only as a pair. ReadBattleMark accepts them only after a record number, so a
  // mark with names needs its record set to read back.
  if (mark.hero && mark.monster) text += " " + Quoted(*mark.hero) + std::string(Against) + Quoted(*mark.monster);
  return text + std::string(MarkClosing);
}

std::optional<BattleMark> ReadBattleMark(std::string_view text) {
  // The opening is taken off before the length is measured. The length check then guarantees that
  // a full date and time remain once the closing is removed.
  if (!Take(text, MarkOpening) || text.size() < WhenLength + MarkClosing.size() ||
      text.substr(text.size() - MarkClosing.size()) != MarkClosing)
    return std::nullopt;
  text.remove_suffix(MarkClosing.size());
  BattleMark mark;
  const auto when = ReadWhen(text.substr(0, WhenLength));
  if (!when) return std::nullopt;
  mark.when = *when;
  text.remove_prefix(WhenLength);
  // A mark of the older form ends here, with its record and names unset.
  if (text.empty()) return mark;
  if (!Take(text, RecordWord)) return std::nullopt;
  const long long record = NumberAt(text, 0, RecordDigits);
  // Ten digits can reach 9999999999, which is more than 32 bits hold; such a number is refused,
  // not cut down.
  if (record < 0 || record > 0xFFFFFFFFll) return std::nullopt;
  mark.record = static_cast<std::uint32_t>(record);
  text.remove_prefix(RecordDigits);
  if (text.empty()) return mark;
  if (!Take(text, " ")) return std::nullopt;
  mark.hero = ReadQuoted(text);
  if (!mark.hero || !Take(text, Against)) return std::nullopt;
  mark.monster = ReadQuoted(text);
  // Anything left between the second name and the closing makes the text no mark.
  if (!mark.monster || !text.empty()) return std::nullopt;
  return mark;
}

std::string EncodeBattleMark(const BattleMark& mark) {
  std::string line;
  // Not cut at RecordedCharacters: long names could push the closing " ==" past the cut, and
  // ReadBattleMark would refuse the line.
  for (char32_t c : tk::codePoints(MarkText(mark))) line += CodeOf(c);
  return line + std::string(ChronicleEnd) + "\r\n";
}

bool MarkMatchesRecord(const BattleMark& mark, const CharacterRecord& raw) {
  if (!mark.record) return true;
  return raw[0] == StampLine(mark.when) || RecordValuesMark(raw) == *mark.record;
}

namespace {

// The codes of a line whose end code was taken off: pairs of ASCII characters.
ChronicleLine ReadCodes(int number, std::string_view codes) {
  ChronicleLine out;
  out.number = number;
  if (codes.size() % 2 != 0) {
    out.problem = "коды идут не парами";
    return out;
  }
  std::u32string event;
  for (std::size_t p = 0; p < codes.size(); p += 2) {
    // Pairs are taken strictly from the start of the line, so they are never searched for at odd
    // positions. On an unknown pair the text gathered so far is not handed out: a line with a
    // problem has an empty text.
    const ChronicleCode* entry = EntryOf(codes.substr(p, 2));
    if (!entry) {
      out.problem = "\"" + tk::cp1251ToUtf8(codes.substr(p, 2)) + "\" — не код летописи";
      return out;
    }
    event += entry->key;
  }
  out.text = tk::toUtf8(event);
  return out;
}

ChronicleLine WithoutEnd(int number) {
  ChronicleLine out;
  out.number = number;
  out.problem = "нет кода конца строки";
  return out;
}

bool EndsWith(std::string_view line, std::string_view end) {
  // The size test comes first, because the subtraction would wrap around on a line shorter than
  // the end code.
  return line.size() >= end.size() && line.substr(line.size() - end.size()) == end;
}

}  // namespace

ChronicleLine ReadChronicleLine(int number, std::string_view line) {
  if (!EndsWith(line, ChronicleEnd)) return WithoutEnd(number);
  line.remove_suffix(ChronicleEnd.size());
  return ReadCodes(number, line);
}

ChronicleLine ReadChronicleBytes(int number, std::string_view bytes) {
  // The file keeps the end code in Windows-1251; the codes are ASCII either way.
  static const std::string end = tk::utf8ToCp1251(ChronicleEnd);
  // The end code is two bytes here but four in UTF-8, so comparing with ChronicleEnd itself would
  // call every intact line of the file torn.
  if (!EndsWith(bytes, end)) return WithoutEnd(number);
  bytes.remove_suffix(end.size());
  return ReadCodes(number, bytes);
}

std::vector<ChronicleLine> ReadChronicleLines(std::string_view text) {
  std::vector<ChronicleLine> lines;
  int number = 0;
  for (std::string_view line : tk::textLines(text)) lines.push_back(ReadChronicleLine(++number, line));
  return lines;
}

ChronicleReader::ChronicleReader(tk::InputFile& file, std::uint64_t from, int number)
    : lines_(file, tk::MaxLineLength, from, number) {}

bool ChronicleReader::next(ChronicleLine& line, std::uint64_t& offset) {
  tk::LineReader::Line raw;
  if (!lines_.next(raw)) return false;
  offset = raw.offset;
  // Stored before the length test, so end() is also right after a line that was too long.
  end_ = raw.end;
  if (raw.tooLong) {
    line = ChronicleLine{raw.number, {}, "строка длиннее " + std::to_string(tk::MaxLineLength) + " знаков"};
    // An overlong line is still a line: true lets the caller go on to those after it.
    return true;
  }
  line = ReadChronicleBytes(raw.number, raw.text);
  return true;
}

namespace {

// The chronicle's bytes are read backwards from the end, a line at a time,
// never further back than one line's bound.
class Backwards {
 public:
  explicit Backwards(tk::InputFile& file) : file_(file), block_(64 * 1024) {}
  // Where the line that ends at `end` begins: just past the '\n' before it, or
  // 0; nothing when that lies further back than a line's bound.
  std::optional<std::uint64_t> lineStartBefore(std::uint64_t end) {
    constexpr std::uint64_t Bound = tk::MaxLineLength + 2;
    const std::uint64_t lowest = end > Bound ? end - Bound : 0;
    // `at` is one past the byte looked at, so it is also the answer when that byte is a line
    // break. With "ab\ncd" and `end` 5 the break is found at `at` 3. If the byte just before `end`
    // is a break, `end` itself comes back, so a caller stepping over a whole line must pass the
    // position before its break.
    for (std::uint64_t at = end; at > lowest; --at) {
      // Loads when byte at - 1 is outside the block held. At first the block is empty, so the
      // first step always loads; later steps mostly stay in memory.
      if (at <= from_ || at > from_ + filled_) load(at);
      if (block_[static_cast<std::size_t>(at - 1 - from_)] == '\n') return at;
    }
    // The search reached the file's beginning, so the line is its first and starts at 0.
    if (lowest == 0) return 0;
    return std::nullopt;
  }
  std::string bytes(std::uint64_t from, std::size_t size) {
    std::string out(size, '\0');
    const std::ptrdiff_t n = file_.readAt(out.data(), size, from);
    if (n < 0) file_.readFailed();
    // A read cut short by the end of the file gives a shorter string, which the caller's
    // comparison then rejects.
    out.resize(static_cast<std::size_t>(n));
    return out;
  }

 private:
  // The block that ends at `end` (the byte before it included).
  void load(std::uint64_t end) {
    // With an `end` of 100000 the block covers bytes 34464 to 99999; near the beginning of the
    // file it is shorter.
    from_ = end > block_.size() ? end - block_.size() : 0;
    filled_ = static_cast<std::size_t>(end - from_);
    if (file_.readAt(block_.data(), filled_, from_) != static_cast<std::ptrdiff_t>(filled_)) file_.readFailed();
  }

  tk::InputFile& file_;
  std::vector<char> block_;
  std::uint64_t from_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace

std::uint64_t WholeChronicleLength(tk::InputFile& chronicle) {
  Backwards file(chronicle);
  return file.lineStartBefore(chronicle.size()).value_or(chronicle.size());
}

std::uint64_t SavedChronicleLength(tk::InputFile& chronicle, const CharacterRecord& raw) {
  return FindSavedChronicle(chronicle, raw).length;
}

SavedChronicle FindSavedChronicle(tk::InputFile& chronicle, const CharacterRecord& raw) {
  Backwards file(chronicle);
  // Whole lines end at the last line break; a line after it was torn by a
  // kill. A tail longer than any line is no torn line of the game's: it stays.
  const std::uint64_t size = chronicle.size();
  const std::uint64_t whole = file.lineStartBefore(size).value_or(size);
  std::string opening;
  // The opening is put into codes once, so event lines are passed over by comparing their first
  // bytes, without decoding them.
  for (char32_t c : tk::codePoints(MarkOpening)) opening += CodeOf(c);
  opening = tk::utf8ToCp1251(opening);
  // Each turn moves `end` back to the start of the line before it, which is always lower, so the
  // loop ends at 0 at the latest.
  for (std::uint64_t end = whole; end > 0;) {
    // A line over the bound is damage, and no mark lies behind it that its battle could belong to.
    const auto start = file.lineStartBefore(end - 1);
    if (!start) break;
    if (file.bytes(*start, opening.size()) == opening) {
      std::string line = file.bytes(*start, static_cast<std::size_t>(end - *start));
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      // The line's number is not known when reading from the end, and nothing here uses it, so 0
      // is passed.
      const ChronicleLine read = ReadChronicleBytes(0, line);
      if (read.problem.empty())
        if (const auto mark = ReadBattleMark(read.text)) {
          // Cuts at the start of the mark, so the mark goes together with all the lines of its
          // battle. With whole lines up to 900 and an unconfirmed mark at 600, the length is 600.
          if (!MarkMatchesRecord(*mark, raw)) return {*start, false};
          // The mark is already known to match, so if its values differ from the record's, only
          // the stamp can have confirmed it.
          return {whole, mark->record && RecordValuesMark(raw) != *mark->record};
        }
    }
    end = *start;
  }
  // No mark was found, so there is no battle to doubt and all the whole lines count.
  return {whole, false};
}

std::vector<std::string> DecodeChronicle(std::string_view text) {
  std::vector<std::string> events;
  for (const ChronicleLine& line : ReadChronicleLines(text)) {
    // The first damaged line ends the decoding; the events gathered before it are not returned.
    if (!line.problem.empty())
      throw tk::Error("Строка " + std::to_string(line.number) + " летописи повреждена: " + line.problem + ".");
    events.push_back(line.text);
  }
  return events;
}

HeroChronicle ChronicleIdentity(int fd) {
  struct stat st {};
  // Asks the open descriptor and not a path, so the answer is about the very file opened, even if
  // its name has since been given to another.
  if (::fstat(fd, &st) != 0) return {};
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // The size is given twice, as the size seen and as the saved length; a caller that knows the
  // record has to narrow the second itself.
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), size, size};
}

// Does not look at the file: the caller finds out that it is a link, and this only throws the
// refusal.
void RefuseLinkedChronicle(const tk::FilePath& file) {
  throw tk::Error("Не удалось открыть \"" + file.text() +
                  "\": это ссылка, а бои героя дописываются только в его собственный файл.");
}

}  // namespace velloran
