// SPDX-License-Identifier: GPL-3.0-or-later
// The gauges and the death tests after every action that can change health;
// the rewards and the end of the battle.
#include <string>

#include "battle/actions.h"
#include "battle/fighter.h"
#include "game/recording.h"
#include "names/sheet_window_names.h"
#include "toolkit/integer.h"
#include "ui/battle_window.h"
#include "ui/gauge.h"

namespace velloran {

void RefreshBattle(World& world) {
  tk::Form& f = *world.Form1;
  DrawGauge(f[BattleWindow::HealthM], world.monster());
  CheckDeath(world, Side::Hero, Side::Monster);
  DrawGauge(f[BattleWindow::Health], world.hero());
  CheckDeath(world, Side::Monster, Side::Hero);
}

void CheckDeath(World& world, Side winnerSide, Side loserSide) {
  const Fighter winner = FighterOf(world, winnerSide);
  const Fighter loser = FighterOf(world, loserSide);
  if (loser.sheet.get(Field::Health) > 0) return;
  tk::Form& f = *world.Form1;
  tk::Control& lastEvent = f[BattleWindow::LastEvent];
  tk::Control& log = f[BattleWindow::Memo1];

  // The kill and the experience continue the killing action's line.
  const std::string kill = loser.displayName() + " убит!";
  log.append(kill);
  lastEvent.setText(lastEvent.text() + kill);

  const std::int32_t streight = loser.sheet.get(Field::Streight);
  const std::int32_t dexterity = loser.sheet.get(Field::Dexterity);
  const std::int32_t intellegence = loser.sheet.get(Field::Intellegence);
  const std::int32_t wisdom = loser.sheet.get(Field::Wisdom);
  const std::int32_t experience = tk::mul(tk::add(tk::add(tk::add(streight, dexterity), intellegence), wisdom), 10);

  const std::string gotExperience = winner.displayName() + " получил " + tk::fromInt(experience) + " опыта";
  lastEvent.setText(lastEvent.text() + gotExperience);
  log.append(gotExperience);
  RecordChronicle(world);

  // Drawn from the generator as the killing action left it.
  const std::int32_t gold = world.app.random.next(experience);
  winner.sheet.add(Field::Gold, gold);
  const std::string gotGold = winner.displayName() + " получил " + tk::fromInt(gold) + " золота";
  lastEvent.setText(gotGold);
  log.append("\r" + gotGold);
  RecordChronicle(world);

  winner.sheet.add(Field::Now, experience);
  // At most one level, however far Now passes Next.
  if (winner.sheet.get(Field::Now) >= winner.sheet.get(Field::Next)) {
    winner.sheet.set(Field::Next, tk::mul(winner.sheet.get(Field::Next), 2));
    if (winner.side == Side::Hero) {
      winner.sheet.add(Field::NewLevel, 5);
      for (tk::Name plus : {SheetWindow::P1, SheetWindow::P2, SheetWindow::P3, SheetWindow::P4})
        winner.sheet.field(plus).show();
    }
  }

  for (tk::Name button : ActionButtons()) f[button].hide();
  f[BattleWindow::Timer1].setEnabled(false);
}

}  // namespace velloran
