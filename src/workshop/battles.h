#pragma once
// A hero's battles, read from its chronicle <name>.chr: where each battle
// begins and ends, whom it was fought against, how it ended, and what it
// brought.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/services.h"

namespace workshop {

enum class Outcome { Won, Lost, Undecided };

struct Battle {
  std::optional<tk::DateTime> when;  // from the battle's mark; older chronicles have none
  std::string opponent;              // as the chronicle keeps it (Cyrillic letters only); may be empty
  Outcome outcome = Outcome::Undecided;
  std::int64_t dealt = 0, taken = 0;      // damage of the hero's and the opponent's lines
  std::int64_t experience = 0, gold = 0;  // what the hero won
  std::vector<std::string> lines;         // the decoded lines, mark left out
  int firstLine = 0;                      // 1-based line of the file where the battle begins
};

struct BattleTotals {
  int won = 0, lost = 0, undecided = 0;
  std::int64_t dealt = 0, taken = 0, experience = 0, gold = 0;
};

// The battles of a chronicle's text (UTF-8, one recorded line per line) for
// the hero `hero`. A battle begins at each mark; in a chronicle without marks
// a battle ends after the gold line that closes a decided battle. A line that
// does not decode is kept as "(строка N не читается)" and counts for nothing.
std::vector<Battle> ReadBattles(std::string_view chronicle, std::string_view hero);
// The battles of <data>/Characters/<hero>/<hero>.chr; none when it is missing.
std::vector<Battle> ReadHeroBattles(const std::filesystem::path& data, const std::string& hero);

BattleTotals SumBattles(const std::vector<Battle>& battles);

// "Победа", "Поражение", "Не окончен".
std::string_view OutcomeTitle(Outcome outcome);
// "07.03.2024 18:05:09", or empty.
std::string WhenText(const std::optional<tk::DateTime>& when);

}  // namespace workshop
