// SPDX-License-Identifier: GPL-3.0-or-later
// Plays scripted duels of the bundled template heroes against the bundled
// Monsters, started as a player starts them, and prints how often the hero wins.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "app/start_sequence.h"
#include "names/battle_window_names.h"
#include "names/fields.h"
#include "names/start_dialog_names.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

using velloran::testing::GameFixture;

// Selects the script that act() runs. Warrior and Archer look to the healing potion first, while
// Mage and Monk try Image13 before it.
enum class Kind { Warrior, Archer, Mage, Monk };

// The name is typed into the start dialog and also compared with --hero and --show, so the command
// line must spell it exactly as in kHeroes.
struct HeroEntry {
  const char* name;
  Kind kind;
};

const HeroEntry kHeroes[] = {
    {"Воин", Kind::Warrior}, {"Лучник", Kind::Archer}, {"Маг", Kind::Mage}, {"Монах", Kind::Monk}};
const char* const kMonsters[] = {"Крыса", "Волк", "Гоблин", "Орк", "Дракон"};

// A duel that gets this far with both sides alive ends the loop in play() and counts as a draw.
constexpr int kTurnLimit = 500;
// A Monster that kept the turn this long would be a stall of the turn controller.
constexpr int kTickLimit = 50;

// A draw has no flag of its own: it is won and lost both false. A battle that never started looks
// the same and is told apart only by its errors.
struct Outcome {
  bool won = false;
  bool lost = false;
  bool stalled = false;
  int heroTurns = 0;
  std::vector<std::string> errors;
};

// One duel: the game's state read through its captions, the hero's script
// clicking its buttons through the toolkit's dispatch, as a player does.
class Duel {
 public:
  Duel(const fs::path& data, const HeroEntry& hero, const std::string& monster, std::uint64_t seed)
      : g_(data), kind_(hero.kind), rng_(seed) {
    // The same seed feeds the game's generator and rng_, which moves the clock, so neither depends
    // on the duel before. Reseeding comes before the click, so that draws made while starting
    // follow the seed too.
    g_.generator.reseed(seed);
    g_.dialog()[velloran::StartDialog::Edit1].setText(hero.name);
    g_.dialog()[velloran::StartDialog::Edit2].setText(monster);
    g_.app.click(g_.dialog()[velloran::StartDialog::Button1]);
  }

  std::string log() const { return g_.battle()[velloran::BattleWindow::Memo1].text(); }

  Outcome play() {
    Outcome out;
    // A start that failed leaves the battle window hidden. The error boxes give the reason;
    // without one a text is put in, so that the caller still sees an error.
    if (!g_.battle().visible()) {
      out.errors = g_.boxes.errors;
      if (out.errors.empty()) out.errors.push_back("the battle did not start");
      return out;
    }
    auto& timer = g_.battle()[velloran::BattleWindow::Timer1];
    // Timer1 being enabled is taken as the sign that the battle still goes on, here and in
    // press().
    while (timer.enabled() && out.heroTurns < kTurnLimit) {
      if (g_.world->battle.HeroTurn == 1) {
        heroTurn();
        // Counted even when no button passed the turn, so kTurnLimit still ends a duel in which
        // the hero can do nothing.
        ++out.heroTurns;
        continue;
      }
      // Starts again at zero for each wait on the Monster, so kTickLimit bounds one wait and not
      // the whole duel.
      int ticks = 0;
      while (timer.enabled() && g_.world->battle.HeroTurn == 0 && ticks < kTickLimit) {
        advanceClock();
        g_.app.tick(timer);
        ++ticks;
      }
      if (ticks == kTickLimit) {
        out.stalled = true;
        break;
      }
    }
    // If both sides are at zero health or below, the duel is lost and not won, because winning
    // also needs a living hero.
    out.won = g_.monster().get(velloran::Field::Health) <= 0 && g_.hero().get(velloran::Field::Health) > 0;
    out.lost = g_.hero().get(velloran::Field::Health) <= 0;
    out.errors = g_.boxes.errors;
    return out;
  }

 private:
  GameFixture g_;
  Kind kind_;
  std::mt19937_64 rng_;

  // A real clock's counter moves on by an unpredictable amount between two
  // actions; the fixture's counts by one, which would tie the draws together.
  void advanceClock() { g_.clock.ticks += rng_() >> 8; }

  bool shown(const char* button) const { return velloran::testing::ByName(g_.battle(), button).visible(); }
  // Action points are read from the window's caption; std::stoi throws if that text does not begin
  // with a number.
  int ap() const { return std::stoi(g_.battle()[velloran::BattleWindow::HeroAP].text()); }
  int distance() const { return g_.world->battle.Distance; }
  int health() const { return g_.hero().get(velloran::Field::Health); }
  int maxHealth() const { return g_.hero().get(velloran::Field::MaxHealth) + g_.world->HeroBonus.Health; }
  int mana() const { return g_.hero().get(velloran::Field::Mana); }

  // Clicks a button; true when the action took place (the turn passed).
  bool press(const char* button) {
    // A hidden button is refused without a click, so the scripts can list actions from the
    // strongest down and fall through to the next.
    if (!shown(button)) return false;
    advanceClock();
    g_.app.click(velloran::testing::ByName(g_.battle(), button));
    // The second test covers an action that ends the battle: the timer is then off, whatever
    // HeroTurn says.
    return g_.world->battle.HeroTurn == 0 || !g_.battle()[velloran::BattleWindow::Timer1].enabled();
  }

  void heroTurn() {
    if (!act()) press("Image7");  // defending always takes place
  }

  // A potion when health runs low, as any player would.
  bool drinkIfLow() { return health() * 3 < maxHealth() && g_.world->HealPotions > 0 && ap() >= 2 && press("Image42"); }

  // Steps in, then the strongest unlocked blow the points pay for.
  bool fightClose() {
    // Out of reach, the only choice is to step in. Without a point, or if the step fails, the
    // result is false and heroTurn() defends.
    if (distance() > 1) return ap() >= 1 && press("Image6");
    // With 4 points Image32 is skipped, then Image31, Image17 and Image4 are tried in turn until
    // one takes place.
    const int points = ap();
    if (points >= 5 && press("Image32")) return true;
    if (points >= 4 && press("Image31")) return true;
    if (points >= 3 && press("Image17")) return true;
    return points >= 1 && press("Image4");
  }

  bool act() {
    switch (kind_) {
      case Kind::Warrior:
        return drinkIfLow() || fightClose();
      case Kind::Archer:
        return drinkIfLow() || archer();
      case Kind::Mage:
        return mage();
      case Kind::Monk:
        return monk();
    }
    return false;
  }

  bool archer() {
    // At distance 1 with 3 points or more the result is that of Image5 alone: if it fails, no shot
    // is tried and heroTurn() defends.
    const int points = ap();
    // Backs off only with points left to shoot afterwards; else shoots point-blank.
    if (distance() == 1 && points >= 3) return press("Image5");
    if (points >= 5 && press("Image35")) return true;
    if (points >= 4 && press("Image34")) return true;
    if (points >= 3 && press("Image33")) return true;
    // At distance 1 this is reached with exactly 2 points, since more would have backed off above.
    // From distance 3 on, 2 points are kept and the hero defends.
    return points >= 2 && distance() < 3 && press("Image8");
  }

  bool mage() {
    const int points = ap();
    // Below half health: with a maximum of 100, 49 passes (98 < 100) and 50 does not. The potion
    // waits for less than a third, so it mostly serves when mana or points rule this out.
    if (health() * 2 < maxHealth() && points >= 2 && mana() >= 10 && press("Image13")) return true;
    if (drinkIfLow()) return true;
    if (mana() < 10 && g_.world->ManaPotions > 0 && points >= 2 && press("Image43")) return true;
    // True only when mana is below 10, the least any spell here asks for, and no mana potion
    // remains. With a potion but under 2 points it stays false, so the mage defends until it can
    // drink.
    const bool spent = mana() < 10 && g_.world->ManaPotions <= 0;
    // Backs off only with points left to cast afterwards, else gathers them.
    if (distance() == 1 && !spent) return points >= 4 && press("Image5");
    // Ordered by mana, not by points: with 60 mana and 5 points Image12 lacks mana and Image11
    // lacks points, so Image10 is tried.
    if (points >= 3 && mana() >= 100 && press("Image12")) return true;
    if (points >= 7 && mana() >= 50 && press("Image11")) return true;
    if (points >= 4 && mana() >= 25 && press("Image10")) return true;
    if (points >= 3 && mana() >= 10 && press("Image9")) return true;
    // With no mana left to win back, the staff is all there is.
    return spent && fightClose();
  }

  bool monk() {
    const int points = ap();
    if (health() * 2 < maxHealth() && points >= 2 && mana() >= 10 && press("Image13")) return true;
    if (drinkIfLow()) return true;
    // Waits for the count of strength turns to reach 0, so points and mana are not spent on it
    // again while it still runs.
    if (g_.world->battle.HeroStrengthTurns == 0 && points >= 3 && mana() >= 20 && press("Image14")) return true;
    return fightClose();
  }
};

// Totals of one pair. Errors counts error boxes rather than duels, so it can exceed duels.
struct Cell {
  int duels = 0, wins = 0, draws = 0, stalls = 0, turns = 0;
  std::size_t errors = 0;
  std::string firstError;
};

void usage() {
  std::cerr << "Usage: velloran_balance [--duels N] [--seed S] [--data DIR]\n"
               "                        [--hero HERO] [--monster MONSTER] [--show HERO MONSTER]\n"
               "  Plays N duels (default 200) of every template hero against every bundled\n"
               "  Monster from DIR/Characters (default: the source tree's data folder).\n"
               "  --hero and --monster keep only that hero's or that Monster's duels.\n"
               "  --show plays one duel of that pair and prints its log instead.\n";
}

}  // namespace

int main(int argc, char** argv) {
  int duels = 200;
  std::uint64_t seed = 1;
  fs::path data = fs::path(VELLORAN_SOURCE_DIR) / "data";
  std::string showHero, showMonster, onlyHero, onlyMonster;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--duels" && i + 1 < argc) {
      // atoi gives 0 for text that is not a number, which the check after the loop turns into the
      // usage message.
      duels = std::atoi(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (arg == "--hero" && i + 1 < argc) {
      onlyHero = argv[++i];
    } else if (arg == "--monster" && i + 1 < argc) {
      onlyMonster = argv[++i];
    } else if (arg == "--show" && i + 2 < argc) {
      showHero = argv[++i];
      showMonster = argv[++i];
    } else {
      usage();
      return arg == "--help" ? 0 : 2;
    }
  }
  if (duels <= 0) {
    usage();
    return 2;
  }

  // The start sequence saves the hero; play in a copy, never in the data.
  const fs::path work = fs::temp_directory_path() / ("velloran_balance." + std::to_string(getpid()));
  // Process ids are reused, so a folder left by an earlier run that was cut short may bear this
  // name.
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(data / "Characters", work / "Characters", fs::copy_options::recursive);

  if (!showHero.empty()) {
    // 2 doubles as the mark that no hero matched, since a duel that was played sets 0 or 1.
    int status = 2;
    for (const HeroEntry& hero : kHeroes) {
      if (showHero != hero.name) continue;
      Duel duel(work, hero, showMonster, seed);
      const Outcome out = duel.play();
      std::printf("%s\n\n%s after %d hero turns%s\n", duel.log().c_str(),
                  out.won    ? "won"
                  : out.lost ? "lost"
                             : "drawn",
                  out.heroTurns, out.stalled ? ", stalled" : "");
      for (const std::string& e : out.errors) std::printf("error box: %s\n", e.c_str());
      status = out.errors.empty() ? 0 : 1;
    }
    if (status == 2) std::cerr << "velloran_balance: " << showHero << " is not a template hero\n";
    fs::remove_all(work);
    return status;
  }

  std::printf("%d duels per pair, seed %llu\n\n", duels, static_cast<unsigned long long>(seed));
  std::printf("%-8s %-8s %7s %6s %10s %s\n", "hero", "monster", "win %", "draws", "avg turns", "errors");
  bool anyError = false;
  // Spreads neighbouring seeds apart: seed 1 starts its duels at 1000004 and seed 2 at 2000007, so
  // the default 4000 duels of a run do not overlap. --show uses the seed unmultiplied.
  std::uint64_t duelSeed = seed * 1000003u;
  for (const HeroEntry& hero : kHeroes) {
    // Skipped pairs do not advance duelSeed, so a filtered run may give a pair other seeds than
    // the full table does.
    if (!onlyHero.empty() && onlyHero != hero.name) continue;
    for (const char* monster : kMonsters) {
      if (!onlyMonster.empty() && onlyMonster != monster) continue;
      Cell cell;
      for (int d = 0; d < duels; ++d) {
        Duel duel(work, hero, monster, ++duelSeed);
        const Outcome out = duel.play();
        ++cell.duels;
        cell.wins += out.won;
        cell.draws += !out.won && !out.lost;
        cell.stalls += out.stalled;
        cell.turns += out.heroTurns;
        if (!out.errors.empty() && cell.firstError.empty()) cell.firstError = out.errors.front();
        cell.errors += out.errors.size();
      }
      anyError = anyError || cell.errors > 0;
      // Names are Cyrillic: pad by letters, not bytes.
      auto padded = [](const std::string& s, std::size_t width) {
        std::size_t letters = 0;
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "Маг" is 6 bytes but
        // 3 letters, so it gets 5 spaces, where %-8s would add 2.
        for (char c : s) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return s + std::string(letters < width ? width - letters : 0, ' ');
      };
      std::printf("%s %s %6.1f%% %6d %10.1f %s", padded(hero.name, 8).c_str(), padded(monster, 8).c_str(),
                  100.0 * cell.wins / cell.duels, cell.draws, static_cast<double>(cell.turns) / cell.duels,
                  cell.errors ? ("yes: " + cell.firstError).c_str() : "none");
      if (cell.stalls) std::printf(" (%d stalled)", cell.stalls);
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  fs::remove_all(work);
  return anyError ? 1 : 0;
}
