// The gauges and the death tests after every action that can change health;
// the rewards and the end of the battle.
#include <string>

#include "battle/actions.h"
#include "battle/fighter.h"
#include "files/chronicle.h"
#include "toolkit/integer.h"
#include "ui/battle_window.h"
#include "ui/gauge.h"

namespace velloran {

void RefreshBattle(World& world) {
  tk::Form& f = *world.Form1;
  DrawGauge(f["HealthM"], world.monster());
  CheckDeath(world, Side::Hero, Side::Monster);
  DrawGauge(f["Health"], world.hero());
  CheckDeath(world, Side::Monster, Side::Hero);
}

void CheckDeath(World& world, Side winnerSide, Side loserSide) {
  const Fighter winner = FighterOf(world, winnerSide);
  const Fighter loser = FighterOf(world, loserSide);
  if (loser.sheet.get("Health") > 0) return;
  tk::Form& f = *world.Form1;
  tk::Control& lastEvent = f["LastEvent"];
  tk::Control& log = f["Memo1"];

  // The kill and the experience continue the killing action's line.
  const std::string kill = loser.displayName() + " убит!";
  log.append(kill);
  lastEvent.setText(lastEvent.text() + kill);

  const std::int32_t streight = loser.sheet.get("Streight");
  const std::int32_t dexterity = loser.sheet.get("Dexterity");
  const std::int32_t intellegence = loser.sheet.get("Intellegence");
  const std::int32_t wisdom = loser.sheet.get("Wisdom");
  const std::int32_t experience = tk::mul(tk::add(tk::add(tk::add(streight, dexterity), intellegence), wisdom), 10);

  const std::string gotExperience = winner.displayName() + " получил " + tk::fromInt(experience) + " опыта";
  lastEvent.setText(lastEvent.text() + gotExperience);
  log.append(gotExperience);
  RecordChronicle(world);

  // Drawn from the generator as the killing action left it.
  const std::int32_t gold = world.app.random.next(experience);
  winner.sheet.add("Gold", gold);
  const std::string gotGold = winner.displayName() + " получил " + tk::fromInt(gold) + " золота";
  lastEvent.setText(gotGold);
  log.append("\r" + gotGold);
  RecordChronicle(world);

  winner.sheet.add("Now", experience);
  // At most one level, however far Now passes Next.
  if (winner.sheet.get("Now") >= winner.sheet.get("Next")) {
    winner.sheet.set("Next", tk::mul(winner.sheet.get("Next"), 2));
    if (winner.side == Side::Hero) {
      winner.sheet.add("NewLevel", 5);
      for (const char* plus : {"P1", "P2", "P3", "P4"}) winner.sheet.field(plus).show();
    }
  }

  for (const std::string& button : ActionButtons()) f[button].hide();
  f["Timer1"].setEnabled(false);
}

}  // namespace velloran
