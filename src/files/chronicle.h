#pragma once
// The hidden battle chronicle: each recorded event as two-character codes.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/date_time.h"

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

// One line of a stored chronicle: its text, or why it is no chronicle line
// (a line torn by a crash, say).
struct ChronicleLine {
  int number = 0;  // from 1
  std::string text;
  std::string problem;  // empty for a whole line
};
// Every line of a chronicle, damaged ones included.
std::vector<ChronicleLine> ReadChronicleLines(std::string_view text);
// The mark a battle's lines begin with in <name>.chr: "== Бой DD MM YYYY HH MM
// SS ==", made only of chronicle characters so that it is a chronicle line like
// any other. No event line can be exactly this: each holds an action after a name.
std::string BattleMarkText(const tk::DateTime& when);
// The date and time of a mark; nothing for any other text.
std::optional<tk::DateTime> ReadBattleMark(std::string_view text);

// The recorded texts of a chronicle, one per line. A line that is not a
// chronicle line throws tk::Error naming the line.
std::vector<std::string> DecodeChronicle(std::string_view text);

}  // namespace velloran
