#include "workshop/battles.h"

#include "files/chronicle.h"
#include "files/paths.h"
#include "toolkit/cp1251.h"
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
constexpr std::string_view Killed = " убит!";
constexpr std::string_view Received = " получил ";

// A name as the chronicle keeps it: only the characters it has codes for.
std::string ChronicleForm(std::string_view name) {
  const std::vector<std::string> decoded = velloran::DecodeChronicle(velloran::EncodeChronicleLine(name));
  return decoded.empty() ? std::string() : decoded.front();
}

std::string Actor(std::string_view line) {
  std::size_t first = std::string_view::npos;
  for (std::string_view verb : Verbs) first = std::min(first, line.find(verb));
  return first == std::string_view::npos ? std::string() : std::string(line.substr(0, first));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at `at`; `end` is set past them.
std::int64_t NumberAt(std::string_view text, std::size_t at, std::size_t& end) {
  std::int64_t value = 0;
  end = at;
  while (end < text.size() && IsDigit(text[end]) && value < 1'000'000'000'000) value = value * 10 + (text[end++] - '0');
  return value;
}

// "<who> получил N <what>" from `from` on: the receiver and the amount.
bool Reward(std::string_view text, std::string_view what, std::string& who, std::int64_t& amount) {
  const std::size_t at = text.find(Received);
  if (at == std::string_view::npos) return false;
  std::size_t end = 0;
  amount = NumberAt(text, at + Received.size(), end);
  if (end == at + Received.size() || text.substr(end) != std::string(" ") + std::string(what)) return false;
  who = std::string(text.substr(0, at));
  return true;
}

class Reader {
 public:
  explicit Reader(std::string_view hero) : hero_(ChronicleForm(hero)) {}

  void mark(const tk::DateTime& when) {
    finish();
    pendingWhen_ = when;
  }

  void line(int number, const std::string& text, bool decoded) {
    if (!current_ || (closed_ && text != previous_)) {
      finish();
      current_ = Battle{};
      current_->when = pendingWhen_;
      current_->firstLine = number;
      pendingWhen_.reset();
      closed_ = false;
      previous_.clear();
    }
    current_->lines.push_back(text);
    // A line recorded twice in a row is one event.
    const bool repeated = text == previous_;
    previous_ = text;
    if (decoded && !repeated) count(text);
  }

  std::vector<Battle> finished() {
    finish();
    return std::move(battles_);
  }

 private:
  void count(std::string_view text) {
    Battle& b = *current_;
    // A kill continues the killing line: "Воин ударил Орка = 12Орк убит!Воин получил 120 опыта".
    const std::size_t kill = text.find(Killed);
    const std::string_view action = text.substr(0, kill);
    const std::string actor = Actor(action);
    const bool heroActs = actor == hero_;
    if (!heroActs && b.opponent.empty()) b.opponent = actor;
    const std::size_t equals = action.find(" = ");
    if (equals != std::string_view::npos) {
      std::size_t end = 0;
      const std::int64_t damage = NumberAt(action, equals + 3, end);
      if (end > equals + 3) {
        (heroActs ? b.dealt : b.taken) += damage;
        if (kill != std::string_view::npos && heroActs && b.opponent.empty())
          b.opponent = std::string(action.substr(end));
      }
    }
    std::string who;
    std::int64_t amount = 0;
    if (kill != std::string_view::npos && Reward(text.substr(kill + Killed.size()), "опыта", who, amount)) {
      b.outcome = who == hero_ ? Outcome::Won : Outcome::Lost;
      if (b.outcome == Outcome::Won) b.experience += amount;
    } else if (kill == std::string_view::npos && Reward(text, "золота", who, amount)) {
      if (who == hero_) b.gold += amount;
      closed_ = true;  // after a battle's gold line nothing is recorded but that line again
    }
  }

  void finish() {
    if (current_) battles_.push_back(std::move(*current_));
    current_.reset();
  }

  std::string hero_;
  std::optional<Battle> current_;
  std::optional<tk::DateTime> pendingWhen_;
  std::string previous_;
  bool closed_ = false;
  std::vector<Battle> battles_;
};

}  // namespace

std::vector<Battle> ReadBattles(std::string_view chronicle, std::string_view hero) {
  Reader reader(hero);
  for (const velloran::ChronicleLine& line : velloran::ReadChronicleLines(chronicle)) {
    if (!line.problem.empty()) {
      reader.line(line.number, "(строка " + std::to_string(line.number) + " не читается)", false);
      continue;
    }
    if (auto mark = velloran::ReadBattleMark(line.text)) {
      reader.mark(mark->when);
      continue;
    }
    reader.line(line.number, line.text, true);
  }
  return reader.finished();
}

std::vector<Battle> ReadHeroBattles(const std::filesystem::path& data, const std::string& hero) {
  const tk::FilePath file = velloran::CharacterFile(velloran::DataFolder(data), hero, velloran::ChronicleEnding);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file.full(), ec)) return {};
  const std::string bytes = tk::readFileBytes(file);
  return ReadBattles(tk::cp1251ToUtf8(bytes), hero);
}

BattleTotals SumBattles(const std::vector<Battle>& battles) {
  BattleTotals t;
  for (const Battle& b : battles) {
    (b.outcome == Outcome::Won ? t.won : b.outcome == Outcome::Lost ? t.lost : t.undecided) += 1;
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
    case Outcome::Undecided:
      break;
  }
  return "Не окончен";
}

std::string WhenText(const std::optional<tk::DateTime>& when) {
  if (!when) return {};
  auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  return two(when->day) + "." + two(when->month) + "." + std::to_string(when->year) + " " + two(when->hour) + ":" +
         two(when->minute) + ":" + two(when->second);
}

}  // namespace workshop
