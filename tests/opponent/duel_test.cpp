// SPDX-License-Identifier: GPL-3.0-or-later
// Whole duels: the hero played by a script, the Monster by the battle timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "battle/action_table.h"
#include "battle/actions.h"
#include "names/battle_window_names.h"
#include "opponent_fixture.h"
#include "sheet/preparation.h"

namespace velloran::testing {
namespace {

// Plays whole battles with no player at the window: a scripted hero calls the action functions
// directly, and a tick of the battle timer answers for the Monster until that timer is switched
// off or a bound of hero turns is reached. One test replays a fixed duel and pins its length,
// outcome and log; the other runs 200 duels with random attributes and requires each to end. Both
// share the prepare, then play order, because the script reads points, mana and button visibility
// that preparation sets up, and HeroTurn tells whose move it is.
struct Attributes {
  int health, mana, streight, dexterity, intellegence, wisdom;
};

struct Duel : OpponentFixture {
  // Attributes and bow flags go in first, so that preparing the sides and unlocking the buttons
  // work from this duel's values and not from those the fixture opened with.
  void prepare(const Attributes& h, const Attributes& m, bool heroBow, bool monsterBow) {
    setUp(hero(), h);
    setUp(monster(), m);
    world->HeroHasBow = heroBow;
    world->MonsterHasBow = monsterBow;
    PrepareSide(hero(), battle()[BattleWindow::HeroAP]);
    PrepareSide(monster(), battle()[BattleWindow::MonsterAp]);
    UnlockActions(*world);
  }

  bool over() const { return !battle()[BattleWindow::Timer1].enabled(); }

  // The scripted hero: close in, strike, drown from afar, defend when out of points.
  void heroTurn() {
    World& w = *world;
    const int ap = heroAp();
    if (ap <= 0) {
      Defend(w, Side::Hero);
      return;
    }
    // The point, mana and button checks keep the script from asking for a spell that would be
    // refused; at distance 1 it falls through to the attack.
    if (w.battle.Distance > 1 && ap >= 3 && get(hero(), "Mana") >= 10 && battle()[BattleWindow::Image9].visible())
      Drowning(w, Side::Hero);
    else if (w.battle.Distance > 1)
      StepForward(w, Side::Hero);
    else
      Attack(w, Side::Hero);
    // A refused action leaves HeroTurn at 1, so the hero defends instead and the turn still passes
    // to the Monster.
    if (w.battle.HeroTurn == 1) Defend(w, Side::Hero);
  }

  // Plays until a fighter falls or the bound of hero turns is reached; returns
  // the hero turns played.
  int play(int bound) {
    int turns = 0;
    while (!over() && turns < bound) {
      heroTurn();
      ++turns;
      EXPECT_EQ(world->battle.HeroTurn, 0) << "the scripted hero always acts";
      // The hero's own action may have ended the battle, and then no answer from the Monster is
      // due.
      if (over()) break;
      app.tick(battle()[BattleWindow::Timer1]);
      if (!over() && world->battle.HeroTurn != 1) {
        ADD_FAILURE() << "the Monster's turn stalled at hero turn " << turns;
        break;
      }
    }
    return turns;
  }

 private:
  static void setUp(const CharacterSheet& s, const Attributes& a) {
    const auto put = [&](const char* field, int v) { s.set(tk::Name(field), v); };
    put("Health", a.health);
    put("MaxHealth", a.health);
    put("Mana", a.mana);
    put("MaxMana", a.mana);
    put("Streight", a.streight);
    put("MaxStreight", a.streight);
    put("Dexterity", a.dexterity);
    put("MaxDexterity", a.dexterity);
    put("Intellegence", a.intellegence);
    put("MaxIntellegence", a.intellegence);
    put("Wisdom", a.wisdom);
    put("MaxWisdom", a.wisdom);
    for (const char* f : {"Defence", "Resist", "MinAt", "MaxAt", "Now", "Gold"}) put(f, 0);
    put("Next", 1000);
  }
};

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : text) {
    // The cast matters for the Cyrillic bytes of the log: where char is signed, 0xD0 would
    // sign-extend and flip the upper 56 bits of the hash as well.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// The actions re-seed from the fixed clock's counter, so the whole duel is fixed.
std::string SeededDuelLog(int& turns, bool& monsterFell) {
  Duel g;
  g.prepare({120, 60, 35, 20, 30, 25}, {110, 120, 25, 40, 65, 70}, false, true);
  turns = g.play(1000);
  EXPECT_TRUE(g.over());
  EXPECT_TRUE(g.boxes.errors.empty());
  monsterFell = g.get(g.monster(), "Health") <= 0;
  return g.text("Memo1");
}

TEST(Duel, SeededDuelPlaysTheSameEveryTime) {
  int turns = 0, again = 0;
  bool monsterFell = false, fellAgain = false;
  const std::string log = SeededDuelLog(turns, monsterFell);
  EXPECT_EQ(SeededDuelLog(again, fellAgain), log);
  EXPECT_EQ(turns, 27);
  EXPECT_TRUE(monsterFell);
  EXPECT_NE(log.find("Волк убит!"), std::string::npos);
  EXPECT_EQ(Fnv1a(log), 3771731588668754462ull) << log;
}

TEST(Duel, SoakOfRandomDuelsNeverStalls) {
  // The seed fixes the generator, but the mapping done by uniform_int_distribution is left to the
  // standard library, so the duels may differ between toolchains and no exact result is pinned
  // here.
  std::mt19937 rng(20240611u);
  const auto roll = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto character = [&] {
    return Attributes{roll(20, 200), roll(0, 150), roll(0, 120), roll(0, 120), roll(0, 120), roll(0, 120)};
  };
  constexpr int Duels = 200;
  constexpr int Bound = 3000;
  int ended = 0;
  for (int duel = 0; duel < Duels; ++duel) {
    Duel g;
    const Attributes h = character(), m = character();
    const bool heroBow = roll(0, 1) == 1, monsterBow = roll(0, 1) == 1;
    g.prepare(h, m, heroBow, monsterBow);
    const int turns = g.play(Bound);
    ASSERT_TRUE(g.boxes.errors.empty()) << "duel " << duel << ": " << g.boxes.errors.front();
    // play reports a stall as a non-fatal failure; this check turns it into a stop at the first
    // bad duel, with its number.
    ASSERT_FALSE(::testing::Test::HasFailure()) << "duel " << duel;
    if (g.over()) {
      ++ended;
      EXPECT_TRUE(g.get(g.hero(), "Health") <= 0 || g.get(g.monster(), "Health") <= 0) << "duel " << duel;
    } else {
      EXPECT_EQ(turns, Bound);
    }
  }
  EXPECT_EQ(ended, Duels);
}

}  // namespace
}  // namespace velloran::testing
