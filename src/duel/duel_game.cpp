// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/duel_game.h"

#include <algorithm>

#include "battle/action_table.h"
#include "files/hero_lock.h"
#include "names/battle_window_names.h"
#include "names/sheet_window_names.h"
#include "names/start_dialog_names.h"
#include "opponent/turn_controller.h"
#include "ui/battle_window.h"

namespace velloran {

namespace B = BattleWindow;

// Takes away the ways to act that would bypass the duel: the key handlers of the start dialog and
// of the battle window, the check box and the command line.
void PrepareDuelGame(World& world) {
  tk::Form& dialog = *world.Form3;
  tk::Form& battle = *world.Form1;
  for (tk::Name name : {StartDialog::Edit1, StartDialog::Button1, StartDialog::Edit2})
    dialog[name].onKeyPress = nullptr;
  dialog[StartDialog::CheckBox1].hide();
  // RunDuelClick() does the timer's work at a turn change. With the timer running as well, that
  // work could be done twice, and at moments that differ between the two games.
  battle[B::Timer1].setEnabled(false);
  battle.onKeyDown = nullptr;
  battle[B::Memo1].onKeyDown = nullptr;
  battle[B::Edit1].hide();
}

// Both buttons have to be hidden; while either is visible the battle goes on.
bool BattleDecided(const World& world) {
  const tk::Form& battle = *world.Form1;
  return !battle[B::Image7].visible() && !battle[B::Image21].visible();
}

namespace {

std::vector<std::string> Names(const std::vector<tk::Name>& buttons) {
  std::vector<std::string> names;
  names.reserve(buttons.size());
  for (tk::Name name : buttons) names.push_back(name.str());
  return names;
}

}  // namespace

std::vector<std::string> HeroButtonNames() { return Names(HeroButtons()); }
std::vector<std::string> MonsterButtonNames() { return Names(MonsterButtons()); }

void RunDuelClick(World& world, std::string_view name) {
  // The name is looked up among the action buttons only, so any other control's name is ignored
  // instead of being clicked.
  const std::vector<tk::Name>& buttons = ActionButtons();
  const auto known = std::find(buttons.begin(), buttons.end(), name);
  if (known == buttons.end()) return;
  const tk::Name button = *known;
  const ActionRow* row = ActionOfButton(button);
  tk::Control& c = (*world.Form1)[button];
  // A button hidden meanwhile (the battle ended) does nothing, on both sides.
  if (!row || !c.showing()) return;
  // A row is found by either of its two buttons, so a button that is not the hero's is the
  // Monster's.
  const Side side = row->heroButton == button ? Side::Hero : Side::Monster;
  // Kept before the action runs, since the action may change it. From 1 to 0 the Monster's turn
  // begins, from 0 to 1 it ends, and from 1 to 1 the hero simply has more to do. A blow that
  // decides the battle begins no Monster's turn.
  const std::int32_t before = world.battle.HeroTurn;
  world.app.dispatch({&c, nullptr, "щелчок по"}, [&] { row->act(world, side); });
  if (before != 0 && world.battle.HeroTurn == 0 && !BattleDecided(world))
    world.app.dispatch([&] { BeginMonsterTurn(world); });
  else if (before == 0 && world.battle.HeroTurn != 0)
    world.app.dispatch([&] { EndMonsterTurn(world); });
}

// Both games must feed the same values in the same order, so a field added, dropped or moved here
// makes the digests differ unless both programs have the change.
net::BattleDigest BattleDigestOf(const World& world, const net::SharedRandom& draws) {
  net::StateHasher h;
  const BattleState& b = world.battle;
  // A braced list in a range-based for needs one element type, hence the casts of the two flags.
  for (std::int64_t v :
       {b.Distance, b.HeroTurn, std::int32_t{b.HeroDefending}, std::int32_t{b.MonsterDefending}, b.HeroStrengthTurns,
        b.HeroProtectionTurns, b.HeroHasteTurns, b.MonsterStrengthTurns, b.MonsterProtectionTurns, b.MonsterHasteTurns})
    h.add(v);
  const tk::Form& f = *world.Form1;
  for (tk::Name name : {B::HeroAP, B::MonsterAp, B::Label1, B::Label2, B::LastEvent, B::Memo1, B::Memo2})
    h.add(f[name].text());
  for (tk::Name name : ActionButtons()) h.add(std::int64_t{f[name].visible()});
  for (tk::Name name : {B::Image42, B::Image43}) h.add(f[name].hint());
  for (const CharacterSheet* sheet : {&world.hero(), &world.monster()}) {
    // The sheet's values go in as the texts shown, not as parsed numbers, so even a difference in
    // how a number is written counts.
    for (tk::Name field : Field::SheetValues) h.add(sheet->text(field));
    for (const EquipmentTotal& total : EquipmentTotals) h.add(std::int64_t{sheet->bonus().*total.total});
  }
  h.add(world.hero().text(Field::NewLevel));
  for (tk::Name plus : {SheetWindow::P1, SheetWindow::P2, SheetWindow::P3, SheetWindow::P4})
    h.add(std::int64_t{world.hero().field(plus).visible()});
  for (std::int64_t v :
       {std::int64_t{world.TwoHanded}, std::int64_t{world.HeroHasBow}, std::int64_t{world.MonsterHasBow},
        std::int64_t{world.HealPotions}, std::int64_t{world.ManaPotions}})
    h.add(v);
  // The generator's position is included so that a game which made one draw too many is caught at
  // this click, even if the battle still looks the same and would only part later.
  h.add(std::int64_t{draws.state()});
  h.add(static_cast<std::int64_t>(draws.reseeds()));
  return h.finish();
}

// The generator is put in place once random_ is constructed, and the destructor restores the old
// one before random_ goes. The world is held by reference and must outlive this object.
SharedDraws::SharedDraws(World& world, const net::Seed& seed) : world_(world), random_(seed) {
  world_.app.random.use(random_);
}

SharedDraws::~SharedDraws() { world_.app.random.restore(); }

// Causes not listed give false, so a newly added one is not saved until it is named here.
bool KeepsTheBattle(net::EndCause cause) {
  return cause == net::EndCause::PeerClosed || cause == net::EndCause::Dropped || cause == net::EndCause::BattleOver;
}

std::string NotSavedText() { return "Ничего из этого боя не сохранено."; }

void LeaveUnsaved(World& world) {
  // Cleared before the windows go, because this handler would otherwise run the battle-end save.
  world.Form1->onClose = nullptr;
  world.Form1->hide();
  world.Form3->close();
}

void LockOwnCharacter(World& world, const std::string& name) {
  HoldHeroLock(world.heroLock, OpenCharacter::Open(world.data, name));
}

std::shared_ptr<void> WhenGameEnds(tk::Application& app, std::function<void()> leave) {
  auto guard = std::make_shared<std::function<void()>>(std::move(leave));
  // The earlier handler is captured before it is replaced and runs after `leave`, so guards can be
  // stacked. The handler holds only a weak pointer: once the returned guard is released, `leave`
  // is skipped and the earlier handler still runs.
  app.onTerminate = [previous = app.onTerminate, weak = std::weak_ptr<std::function<void()>>(guard)] {
    if (auto leaveNow = weak.lock()) (*leaveNow)();
    if (previous) previous();
  };
  return guard;
}

}  // namespace velloran
