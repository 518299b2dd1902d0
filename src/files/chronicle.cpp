#include "files/chronicle.h"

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

constexpr std::size_t RecordedCharacters = 100;

std::string_view CodeOf(char32_t c) {
  for (const ChronicleCode& entry : ChronicleCodes)
    if (entry.key == c) return entry.code;
  return {};
}

const ChronicleCode* EntryOf(std::string_view code) {
  for (const ChronicleCode& entry : ChronicleCodes)
    if (entry.code == code) return &entry;
  return nullptr;
}

}  // namespace

std::string EncodeChronicleLine(std::string_view eventText) {
  const std::u32string chars = tk::codePoints(eventText);
  std::string line;
  for (std::size_t p = 0; p < chars.size() && p < RecordedCharacters; ++p) line += CodeOf(chars[p]);
  line += ChronicleEnd;
  line += "\r\n";
  return line;
}

namespace {

std::string TwoDigits(int v) {
  return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

// The number of `width` digits at `at`, or -1.
int NumberAt(std::string_view text, std::size_t at, std::size_t width) {
  if (at + width > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

constexpr std::string_view MarkOpening = "== Бой ";
constexpr std::string_view MarkClosing = " ==";

}  // namespace

std::string BattleMarkText(const tk::DateTime& t) {
  const std::string year = std::to_string(t.year % 10000 + 10000).substr(1);
  return std::string(MarkOpening) + TwoDigits(t.day) + " " + TwoDigits(t.month) + " " + year + " " + TwoDigits(t.hour) +
         " " + TwoDigits(t.minute) + " " + TwoDigits(t.second) + std::string(MarkClosing);
}

std::optional<tk::DateTime> ReadBattleMark(std::string_view text) {
  // "DD MM YYYY HH MM SS": 19 characters between the opening and the closing.
  constexpr std::size_t Body = 19;
  if (text.size() != MarkOpening.size() + Body + MarkClosing.size()) return std::nullopt;
  if (text.substr(0, MarkOpening.size()) != MarkOpening || text.substr(text.size() - MarkClosing.size()) != MarkClosing)
    return std::nullopt;
  const std::string_view body = text.substr(MarkOpening.size(), Body);
  for (std::size_t space : {2u, 5u, 10u, 13u, 16u})
    if (body[space] != ' ') return std::nullopt;
  tk::DateTime t;
  t.day = NumberAt(body, 0, 2);
  t.month = NumberAt(body, 3, 2);
  t.year = NumberAt(body, 6, 4);
  t.hour = NumberAt(body, 11, 2);
  t.minute = NumberAt(body, 14, 2);
  t.second = NumberAt(body, 17, 2);
  for (int part : {t.day, t.month, t.year, t.hour, t.minute, t.second})
    if (part < 0) return std::nullopt;
  return t;
}

std::vector<ChronicleLine> ReadChronicleLines(std::string_view text) {
  std::vector<ChronicleLine> lines;
  int number = 0;
  for (std::string_view line : tk::textLines(text)) {
    ChronicleLine& out = lines.emplace_back();
    out.number = ++number;
    if (line.size() < ChronicleEnd.size() || line.substr(line.size() - ChronicleEnd.size()) != ChronicleEnd) {
      out.problem = "the line does not end with the chronicle's end code";
      continue;
    }
    line.remove_suffix(ChronicleEnd.size());
    if (line.size() % 2 != 0) {
      out.problem = "the codes do not come in pairs";
      continue;
    }
    std::u32string event;
    for (std::size_t p = 0; p < line.size() && out.problem.empty(); p += 2) {
      if (const ChronicleCode* entry = EntryOf(line.substr(p, 2)))
        event += entry->key;
      else
        out.problem = "\"" + std::string(line.substr(p, 2)) + "\" is not a chronicle code";
    }
    if (out.problem.empty()) out.text = tk::toUtf8(event);
  }
  return lines;
}

std::vector<std::string> DecodeChronicle(std::string_view text) {
  std::vector<std::string> events;
  for (const ChronicleLine& line : ReadChronicleLines(text)) {
    if (!line.problem.empty()) throw tk::Error("line " + std::to_string(line.number) + ": " + line.problem);
    events.push_back(line.text);
  }
  return events;
}

}  // namespace velloran
