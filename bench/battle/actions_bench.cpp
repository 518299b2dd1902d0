// SPDX-License-Identifier: GPL-3.0-or-later
// One hero action per iteration on a battle that never ends: the log only grows,
// so a cost that rose with its length would show here.
#include <benchmark/benchmark.h>

#include "battle/actions.h"
#include "names/battle_window_names.h"
#include "support/game_fixture.h"
#include "ui/battle_window.h"

namespace {

using velloran::Side;

// Both sides get so much health that blows do not end the battle in practice; 2000000000 still
// fits a signed 32-bit integer, whose maximum is 2147483647.
struct EndlessBattle : velloran::testing::GameFixture {
  EndlessBattle() {
    for (const velloran::CharacterSheet* sheet : {&hero(), &monster()})
      fill(*sheet, {{"Health", "2000000000"},
                    {"MaxHealth", "100"},
                    {"Mana", "2000000000"},
                    {"MaxMana", "100"},
                    {"Streight", "10"},
                    {"Dexterity", "0"},
                    {"Intellegence", "10"},
                    {"Wisdom", "0"},
                    {"MinAt", "4"},
                    {"MaxAt", "12"},
                    {"Defence", "10"},
                    {"Resist", "10"}});
    openBattle();
    world->battle.Distance = 1;
  }
  // Restores the points and the turn before each action, so every iteration starts able to act,
  // whatever the last one spent. These two resets are part of the measured time.
  void run(void (*action)(velloran::World&, Side)) {
    battle()[velloran::BattleWindow::HeroAP].setText("10");
    world->battle.HeroTurn = 1;
    action(*world, Side::Hero);
  }
};

void BM_StrongStun(benchmark::State& state) {
  // Built once outside the loop, so the setup is not timed and the log carries over from one
  // iteration to the next.
  EndlessBattle b;
  for (auto _ : state) b.run(velloran::StrongStun);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrongStun);

void BM_Strengthening(benchmark::State& state) {
  EndlessBattle b;
  for (auto _ : state) b.run(velloran::Strengthening);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Strengthening);

}  // namespace

BENCHMARK_MAIN();
