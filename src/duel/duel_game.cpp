// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/duel_game.h"

#include "names/battle_window.h"
#include "names/start_dialog.h"

namespace velloran {

// Puts the game under manual control for either side of a duel, tells when the battle is over,
// carries equipment totals to and from their message form, and hooks the game's end.
void PrepareDuelGame(World& world) {
  tk::Form& dialog = *world.Form3;
  tk::Form& battle = *world.Form1;
  for (tk::Name name : {StartDialog::Edit1, StartDialog::Button1, StartDialog::Edit2})
    dialog[name].onKeyPress = nullptr;
  dialog[StartDialog::CheckBox1].hide();
  battle[BattleWindow::Timer1].setEnabled(false);
  battle.onKeyDown = nullptr;
  battle[BattleWindow::Memo1].onKeyDown = nullptr;
  battle[BattleWindow::Edit1].hide();
}

bool BattleDecided(const World& world) {
  const tk::Form& battle = *world.Form1;
  return !battle[BattleWindow::Image7].visible() && !battle[BattleWindow::Image21].visible();
}

// BonusOf reads these back by position, MinAt at index 6 for example, so the two orders must
// change together.
net::BonusTotals TotalsOf(const EquipmentBonus& b) {
  return {b.Health, b.Mana, b.Streight, b.Dexterity, b.Intellegence, b.Wisdom, b.MinAt, b.MaxAt, b.Defence};
}

EquipmentBonus BonusOf(const net::BonusTotals& t) { return {t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]}; }

std::shared_ptr<void> WhenGameEnds(tk::Application& app, std::function<void()> leave) {
  auto guard = std::make_shared<std::function<void()>>(std::move(leave));
  // The handler holds only a weak pointer: once the guard is gone, `leave` is skipped, and the
  // earlier handler still runs.
  app.onTerminate = [previous = app.onTerminate, weak = std::weak_ptr<std::function<void()>>(guard)] {
    if (auto leaveNow = weak.lock()) (*leaveNow)();
    if (previous) previous();
  };
  return guard;
}

}  // namespace velloran
