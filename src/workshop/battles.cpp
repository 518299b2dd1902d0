// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/battles.h"

#include <algorithm>
#include <limits>
#include <map>

#include "files/character_reading.h"
#include "files/character_record.h"
#include "files/chronicle.h"
#include "files/paths.h"
#include "toolkit/input_file.h"

namespace workshop {
namespace {

// Every event line is "<actor><verb>..."; the first verb ends the actor's name.
constexpr std::string_view Verbs[] = {" подходит к ",
                                      " отходит от ",
                                      " защищается",
                                      " вылечил ",
                                      " востановил ",
                                      " применил заклинание ",
                                      " увеличил ",
                                      " ударил ",
                                      " пробил доспехи ",
                                      " выстрелил в ",
                                      " прицельно выстрелил в ",
                                      " два раза выстрелил в ",
                                      " получил "};
// The leading space belongs to the marker, so cutting the text there leaves the victim's name
// without a trailing blank.
constexpr std::string_view Killed = " убит!";
constexpr std::string_view Received = " получил ";

// Takes the earliest verb, not the first match in the list. In "Воин прицельно выстрелил в Орка"
// both " прицельно выстрелил в " and " выстрелил в " occur, and the smaller position gives "Воин".
// A line without any verb gives an empty name.
std::string Actor(std::string_view line) {
  // npos is the largest possible position, so verbs that are not found never win the minimum.
  std::size_t first = std::string_view::npos;
  for (std::string_view verb : Verbs) first = std::min(first, line.find(verb));
  return first == std::string_view::npos ? std::string() : std::string(line.substr(0, first));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at `at`; `end` is set past them.
std::int64_t NumberAt(std::string_view text, std::size_t at, std::size_t& end) {
  // Stops taking digits once the value reaches 10^12, so it stays below 10^13 and cannot overflow.
  // Digits beyond that are left unread at `end`; `end` equal to `at` means there was no number.
  std::int64_t value = 0;
  end = at;
  while (end < text.size() && IsDigit(text[end]) && value < 1'000'000'000'000) value = value * 10 + (text[end++] - '0');
  return value;
}

// "<who> получил N <what>": the receiver and the amount.
bool Reward(std::string_view text, std::string_view what, std::string& who, std::int64_t& amount) {
  // "Воин получил 120 опыта" with "опыта" gives "Воин" and 120. On failure `who` is untouched, but
  // `amount` may already have changed, so use it only after true.
  const std::size_t at = text.find(Received);
  if (at == std::string_view::npos) return false;
  std::size_t end = 0;
  amount = NumberAt(text, at + Received.size(), end);
  // At least one digit is required, and the rest must be exactly a space and the word; any further
  // text makes the line no reward.
  if (end == at + Received.size() || text.substr(end) != std::string(" ") + std::string(what)) return false;
  who = std::string(text.substr(0, at));
  return true;
}

// One battle as its lines come, each side's share kept apart until the end,
// when it is known which side is the hero's.
struct Tally {
  // Place, time and the unsaved mark are written here directly by Reader; count() gathers the
  // rest, and finish() moves it all out, so a tally is finished only once.
  Battle battle;
  std::optional<std::string> hero, monster;  // from the mark
  std::vector<std::string> actors;           // in the order they first act
  std::map<std::string, std::int64_t> damage;
  std::string victim;  // the name a kill line ends with
  std::optional<std::string> winner;
  std::int64_t experience = 0;
  std::map<std::string, std::int64_t> gold;
  // Counts unreadable and repeated lines too, so 0 means that nothing followed the mark.
  int lines = 0;  // after the mark

  void count(std::string_view text) {
    // A kill continues the killing line: "Воин ударил Орка = 12Орк убит!Воин получил 120 опыта".
    const std::size_t kill = text.find(Killed);
    // With no kill the position is npos and the action is the whole line.
    const std::string_view action = text.substr(0, kill);
    const std::string actor = Actor(action);
    // Each actor is listed once. Since " получил " is among the verbs, the receiver of a gold line
    // counts as an actor as well.
    if (std::find(actors.begin(), actors.end(), actor) == actors.end()) actors.push_back(actor);
    const std::size_t equals = action.find(" = ");
    if (equals != std::string_view::npos) {
      std::size_t end = 0;
      // Skips the three bytes of " = ". In "Воин ударил Орка = 12Орк убит!" the amount is 12 and
      // `end` stops before "Орк", so the rest of the action is the victim's name.
      const std::int64_t amount = NumberAt(action, equals + 3, end);
      if (end > equals + 3) {
        damage[actor] += amount;
        if (kill != std::string_view::npos && victim.empty()) victim = std::string(action.substr(end));
      }
    }
    std::string who;
    std::int64_t amount = 0;
    if (kill != std::string_view::npos && Reward(text.substr(kill + Killed.size()), "опыта", who, amount)) {
      // The winner is whoever received the experience after the kill, not the actor of the line.
      winner = who;
      experience = amount;
    } else if (kill == std::string_view::npos && Reward(text, "золота", who, amount)) {
      // Gold is kept per receiver, because which of them is the hero is settled only in finish().
      gold[who] += amount;
    }
  }

  // The hero's side: the mark's, else the one named as the file is now, else
  // the one that acted first.
  Battle finish(const std::string& fileForm) {
    // The file's name counts as seen if it acted, won or received gold. If it did none of these,
    // the hero may have been under another name then, and the first actor is taken instead.
    const bool named = std::find(actors.begin(), actors.end(), fileForm) != actors.end() || winner == fileForm ||
                       gold.count(fileForm) != 0;
    std::string heroSide = fileForm;
    if (hero)
      heroSide = *hero;
    else if (!named && !actors.empty())
      heroSide = actors.front();
    Battle b = std::move(battle);
    // Damage by anyone other than the hero's side counts as taken: with "Воин" as hero, 30 by
    // "Воин" and 12 by "Орк" give dealt 30 and taken 12.
    for (const auto& [actor, amount] : damage) (actor == heroSide ? b.dealt : b.taken) += amount;
    if (monster) {
      b.opponent = *monster;
    } else {
      // The first other actor is the opponent. One killed before it ever acted appears only as the
      // victim, hence the fallback below.
      for (const std::string& actor : actors)
        if (actor != heroSide && b.opponent.empty()) b.opponent = actor;
      if (b.opponent.empty() && winner == heroSide) b.opponent = victim;
    }
    // Not saved outranks a win or a loss; without a winner the outcome stays as it was.
    if (winner && b.outcome != Outcome::NotSaved) b.outcome = *winner == heroSide ? Outcome::Won : Outcome::Lost;
    if (winner && *winner == heroSide) b.experience = experience;
    if (gold.count(heroSide)) b.gold = gold.at(heroSide);
    return b;
  }
};

// Splits a stream of chronicle lines into battles. Feed line() in file order, then call finished()
// once. current_ is the open battle, closed_ says its gold line has come, and previous_ holds the
// last text for spotting repeats.
class Reader {
 public:
  Reader(std::string_view hero, std::uint64_t saved, bool keepLines)
      : fileForm_(velloran::ChronicleForm(hero)), saved_(saved), keepLines_(keepLines) {}

  void line(const velloran::ChronicleLine& line, std::uint64_t from, std::uint64_t to) {
    // Judged by where the line starts: with 500 bytes saved, a line starting at 480 is saved and
    // one starting at 500 is not.
    const bool unsaved = from >= saved_;
    if (line.problem.empty())
      if (auto mark = velloran::ReadBattleMark(line.text)) {
        // A mark always ends the battle before it and opens a new one, and returns before
        // counting, since it is no event itself.
        finish();
        current_.emplace();
        current_->battle.when = mark->when;
        // The first event line follows the mark, while `from` is the offset of the mark itself.
        // BattleLines relies on this difference.
        current_->battle.firstLine = line.number + 1;
        current_->battle.from = from;
        current_->hero = mark->hero;
        current_->monster = mark->monster;
        if (unsaved) current_->battle.outcome = Outcome::NotSaved;
        closed_ = false;
        // Otherwise a first line equal to the last one of the battle before would be dropped as a
        // repeat.
        previous_.clear();
        current_->battle.to = to;
        return;
      }
    // An unreadable line is replaced by a note with its number, so it still shows up among the
    // battle's lines but is never counted as an event.
    const std::string text = line.problem.empty()
                                 ? line.text
                                 : "(строка " + std::to_string(line.number) + " не читается: " + line.problem + ")";
    // A battle ends after its gold line (nothing but that line again follows
    // it); the lines of a save cut off are a battle of their own, not saved.
    const bool cut = unsaved && current_ && current_->battle.outcome != Outcome::NotSaved;
    // Within the unsaved tail a gold line does not split battles: everything up to the next mark
    // stays together.
    const bool inCut = unsaved && current_ && !cut;
    // Opens a battle when there is none, when the saved part ends inside one, or when a different
    // line follows the gold line. The gold line repeated still belongs to the battle it closed.
    if (!current_ || cut || (closed_ && text != previous_ && !inCut)) {
      finish();
      current_.emplace();
      current_->battle.firstLine = line.number;
      current_->battle.from = from;
      if (unsaved) current_->battle.outcome = Outcome::NotSaved;
      closed_ = false;
      previous_.clear();
    }
    // Moves on with every line, so from and to enclose the whole battle, repeats included.
    current_->battle.to = to;
    ++current_->lines;
    if (keepLines_) current_->battle.lines.push_back(text);
    // A line recorded twice in a row is one event.
    const bool repeated = text == previous_;
    previous_ = text;
    // A hit of 12 recorded twice adds 12 once, though both lines remain in the battle's range.
    if (!line.problem.empty() || repeated) return;
    current_->count(text);
    std::string who;
    std::int64_t amount = 0;
    if (line.text.find(Killed) == std::string::npos && Reward(line.text, "золота", who, amount)) closed_ = true;
  }

  // The last battle has no line after it to close it, so it is closed here.
  std::vector<Battle> finished() {
    finish();
    return std::move(battles_);
  }

 private:
  void finish() {
    // A mark alone is a battle only when its save was cut off right after it.
    const bool empty = current_ && current_->lines == 0;
    if (current_ && (!empty || current_->battle.outcome == Outcome::NotSaved))
      battles_.push_back(current_->finish(fileForm_));
    // Done even when the battle was not kept, so that a lone mark leaves nothing behind for the
    // next one.
    current_.reset();
  }

  std::string fileForm_;
  std::uint64_t saved_;
  bool keepLines_;
  std::optional<Tally> current_;
  std::string previous_;
  bool closed_ = false;
  std::vector<Battle> battles_;
};

}  // namespace

std::vector<Battle> ReadBattles(std::string_view chronicle, std::string_view hero) {
  // With the largest possible limit no line counts as unsaved. The offsets are passed as 0 because
  // the lines themselves are kept, and BattleLines returns those when a battle has no chronicle.
  Reader reader(hero, std::numeric_limits<std::uint64_t>::max(), true);
  for (const velloran::ChronicleLine& line : velloran::ReadChronicleLines(chronicle)) reader.line(line, 0, 0);
  return reader.finished();
}

std::vector<Battle> ReadHeroBattles(const std::filesystem::path& data, const std::string& hero) {
  // The hero's folder opened once: the chronicle and the record are read in it.
  auto folder =
      std::make_shared<const velloran::OpenCharacter>(velloran::OpenCharacter::Open(velloran::DataFolder(data), hero));
  const tk::FilePath file = folder->file(velloran::ChronicleEnding);
  std::optional<tk::InputFile> in;
  std::uint64_t saved = 0;
  try {
    in.emplace(folder->read(file));
    try {
      // The saved length depends on the hero's record; if that cannot be opened, the whole
      // chronicle counts as saved.
      saved = velloran::SavedChronicleLength(*in, velloran::ReadCharacterFile(*folder));
    } catch (const tk::OpenError&) {
      saved = velloran::WholeChronicleLength(*in);
    }
  } catch (const tk::OpenError& e) {
    // A missing chronicle means no battles yet; any other failure to open goes on to the caller.
    if (e.code() == ENOENT) return {};
    throw;
  }
  velloran::ChronicleReader lines(*in);
  // Lines are not kept in memory here; from and to are enough for BattleLines to read them again
  // on demand.
  Reader reader(hero, saved, false);
  velloran::ChronicleLine line;
  std::uint64_t from = 0;
  while (lines.next(line, from)) reader.line(line, from, lines.end());
  std::vector<Battle> battles = reader.finished();
  // All battles share one opened folder, which lives as long as any of them does.
  for (Battle& b : battles) b.chronicle = folder;
  return battles;
}

std::vector<std::string> BattleLines(const Battle& battle) {
  if (!battle.chronicle) return battle.lines;
  tk::InputFile in = battle.chronicle->read(battle.chronicle->file(velloran::ChronicleEnding));
  // A marked battle begins at its mark, the line before its first.
  velloran::ChronicleReader lines(in, battle.from, battle.firstLine - (battle.when ? 2 : 1));
  std::vector<std::string> out;
  velloran::ChronicleLine line;
  std::uint64_t from = 0;
  // `to` is the offset just past the last line, so a line starting there belongs to the next
  // battle and ends the loop.
  while (lines.next(line, from) && from < battle.to) {
    if (line.problem.empty() && velloran::ReadBattleMark(line.text)) continue;
    out.push_back(line.problem.empty()
                      ? line.text
                      : "(строка " + std::to_string(line.number) + " не читается: " + line.problem + ")");
  }
  return out;
}

// Undecided battles still add their damage and rewards to the sums; only unsaved ones are left
// out.
BattleTotals SumBattles(const std::vector<Battle>& battles) {
  BattleTotals t;
  for (const Battle& b : battles) {
    switch (b.outcome) {
      case Outcome::Won:
        ++t.won;
        break;
      case Outcome::Lost:
        ++t.lost;
        break;
      case Outcome::Undecided:
        ++t.undecided;
        break;
      case Outcome::NotSaved:
        ++t.notSaved;
        // Continues the for loop, skipping the sums below: an unsaved battle is counted but adds
        // nothing else.
        continue;
    }
    t.dealt += b.dealt;
    t.taken += b.taken;
    t.experience += b.experience;
    t.gold += b.gold;
  }
  return t;
}

std::string_view OutcomeTitle(Outcome outcome) {
  switch (outcome) {
    case Outcome::Won:
      return "Победа";
    case Outcome::Lost:
      return "Поражение";
    case Outcome::NotSaved:
      return "Не сохранён";
    case Outcome::Undecided:
      // Leaves the switch for the final return, which also gives every path a result.
      break;
  }
  return "Не окончен";
}

std::string WhenText(const std::optional<tk::DateTime>& when) {
  if (!when) return {};
  // Pads to two digits, so day 5, month 3 of 2024 at 7:04:09 reads "05.03.2024 07:04:09". A battle
  // without a mark has no time and gives an empty text.
  auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  return two(when->day) + "." + two(when->month) + "." + std::to_string(when->year) + " " + two(when->hour) + ":" +
         two(when->minute) + ":" + two(when->second);
}

}  // namespace workshop
