// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A hero's battles, read from its chronicle <name>.chr: where each battle
// begins and ends, whom it was fought against, how it ended, and what it
// brought.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/paths.h"
#include "toolkit/file_path.h"
#include "toolkit/services.h"

namespace workshop {

// NotSaved: a battle the game does not count: its save was cut off before
// the hero's record was in place (or a kill tore its lines). The next save of
// the hero removes it.
enum class Outcome { Won, Lost, Undecided, NotSaved };

struct Battle {
  std::optional<tk::DateTime> when;  // from the battle's mark; older chronicles have none
  std::string opponent;              // as the chronicle keeps it (Cyrillic letters only); may be empty
  Outcome outcome = Outcome::Undecided;
  std::int64_t dealt = 0, taken = 0;      // damage of the hero's and the opponent's lines
  std::int64_t experience = 0, gold = 0;  // what the hero won
  std::vector<std::string> lines;         // the decoded lines, mark left out (ReadBattles only)
  int firstLine = 0;                      // 1-based line of the file where the battle begins
  std::uint64_t from = 0, to = 0;         // its bytes in the file, mark included
  // The hero's folder, opened once, when its lines are read from its chronicle (ReadHeroBattles).
  std::shared_ptr<const velloran::OpenCharacter> chronicle;
};

struct BattleTotals {
  int won = 0, lost = 0, undecided = 0, notSaved = 0;
  std::int64_t dealt = 0, taken = 0, experience = 0, gold = 0;
};

// The battles of a chronicle's text (UTF-8, one recorded line per line) for
// the hero `hero`, the name its file has now. A battle begins at each mark; in
// a chronicle without marks a battle ends after the gold line that closes a
// decided battle. The hero's side of a battle is the name its mark records;
// a battle marked before marks held names is read by the name the hero had
// then: the side named as the file is named now, else the side that acted
// first (the hero always does). A line that does not decode is kept as
// "(строка N не читается: <why>)" and counts for nothing.
std::vector<Battle> ReadBattles(std::string_view chronicle, std::string_view hero);
// The battles of <data>/Characters/<hero>/<hero>.chr, read line by line (the
// lines of each battle are not kept: see BattleLines); those the hero's record
// does not hold are NotSaved. None when there is no chronicle.
std::vector<Battle> ReadHeroBattles(const std::filesystem::path& data, const std::string& hero);
// The decoded lines of a battle, mark left out: those kept, or for a battle of
// ReadHeroBattles, read from its chronicle now. Throws tk::Error.
std::vector<std::string> BattleLines(const Battle& battle);

// Battles that are NotSaved count for nothing but their number.
BattleTotals SumBattles(const std::vector<Battle>& battles);

// "Победа", "Поражение", "Не окончен", "Не сохранён".
std::string_view OutcomeTitle(Outcome outcome);
// "07.03.2024 18:05:09", or empty.
std::string WhenText(const std::optional<tk::DateTime>& when);

}  // namespace workshop
