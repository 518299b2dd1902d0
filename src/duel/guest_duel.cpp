// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/guest_duel.h"

#include "battle/action_table.h"
#include "duel/duel_game.h"
#include "duel/guest_save.h"
#include "files/hero_lock.h"
#include "files/names.h"
#include "files/paths.h"
#include "names/battle_window.h"
#include "names/sheet_window.h"
#include "names/start_dialog.h"
#include "net/battle_plan.h"
#include "net/duel_address.h"
#include "net/duel_character.h"
#include "ui/battle_window.h"
#include "ui/gauge.h"

namespace velloran {
namespace {

namespace B = BattleWindow;
namespace D = DuelWindow;
namespace S = StartDialog;

}  // namespace

GuestDuel::GuestDuel(World& world, tk::Network& network, const std::string& address)
    : world_(world),
      network_(network),
      window_(BuildDuelWindow(world.app, DuelRole::Guest)),
      sink_(net::BattlePlan(*world.Form1, *world.Form2, *world.Form4), [this](tk::Control& gauge) {
        DrawGauge(gauge, B::Health == gauge.name() ? world_.hero() : world_.monster());
      }) {
  window_[D::Address].setText(address);
  // An address from the command line leaves the code to type first.
  if (!address.empty()) window_.tabOrder = {&window_[D::Code], &window_[D::Button1], &window_[D::Address]};
  PrepareDuelGame(world_);
  wire();
  leaveGuard_ = WhenGameEnds(world_.app, [this] { leave(); });
  // The start dialog comes once the host has taken the code.
  world_.Form3->hide();
  window_.show();
}

GuestDuel::~GuestDuel() { leave(); }

void GuestDuel::wire() {
  tk::Form& dialog = *world_.Form3;
  tk::Form& battle = *world_.Form1;
  window_[D::Button1].onClick = [this] { connect(); };
  window_.onClose = [this] { world_.Form3->close(); };
  // The host's hero, not typed; the guest's own character in Edit2, first.
  dialog[S::Edit1].readOnly = true;
  dialog.tabOrder = {&dialog[S::Edit2], &dialog[S::Button1], &dialog[S::Edit1]};
  dialog[S::Button1].onClick = [this] { sendCharacter(); };
  // Nothing of the host's hero is ever saved here.
  dialog.onHide = nullptr;
  battle[B::Button1].onClick = [this] { save(); };
  battle.onClose = [this] {
    save();
    world_.Form3->close();
  };
  // The guest plays the Monster: its buttons take the guest's mouse and go to
  // the host; the hero's take none, and the hero's skill points are the host's.
  for (const ActionRow& row : ActionTable) {
    battle[row.heroButton].setEnabled(false);
    if (row.monsterButton.empty()) continue;
    tk::Control& button = battle[row.monsterButton];
    button.setEnabled(true);
    button.onClick = [this, name = row.monsterButton.str()] {
      if (session_) session_->click(name);
    };
  }
  for (tk::Name p : {SheetWindow::P1, SheetWindow::P2, SheetWindow::P3, SheetWindow::P4}) {
    (*world_.Form2)[p].setEnabled(false);
    (*world_.Form2)[p].onClick = nullptr;
  }
}

void GuestDuel::connect() {
  const net::DuelAddress address = net::ParseDuelAddress(window_[D::Address].text());
  session_.reset();  // an ended duel, never inside one of its own events
  session_ = std::make_unique<net::GuestSession>(network_, *this, sink_, address, window_[D::Code].text());
  window_[D::Button1].setEnabled(false);
  ShowDuelStatus(window_, "Подключаемся…");
}

void GuestDuel::lockCharacter(const std::string& name) {
  if (world_.heroLock.held() && world_.heroLock.path() == HeroLockFile(world_.data, name)) return;
  world_.heroLock.release();
  world_.heroLock = LockHero(world_.data, name);
}

void GuestDuel::sendCharacter() {
  const std::string name = (*world_.Form3)[S::Edit2].text();
  CheckCharacterName(name);
  CheckCharacterPaths(world_.data, name, /*withChronicle=*/true);
  // From here to the end of the game the character is this game's.
  lockCharacter(name);
  if (!session_) return;
  session_->sendCharacter(net::ReadDuelCharacter(world_.data, name));
  character_ = name;
  (*world_.Form3)[S::Button1].setEnabled(false);
  ShowDuelStatus(window_, "Персонаж отправлен. Ждём ответа соперника…");
}

void GuestDuel::save() {
  if (!battle_ || saved_) return;
  SaveGuestCharacter(world_, character_, BonusOf(bonus_));
  saved_ = true;
}

void GuestDuel::leave() {
  if (session_) session_->end();
}

void GuestDuel::joined() {
  world_.app.dispatch([this] {
    ShowDuelStatus(window_, "Соперник принял код. Выберите своего персонажа.");
    tk::Form& dialog = *world_.Form3;
    dialog[S::Button1].setEnabled(true);
    dialog.show();
    world_.app.focus(dialog[S::Edit2]);
  });
}

void GuestDuel::heroNamed(const std::string& name) {
  world_.app.dispatch([this, &name] { (*world_.Form3)[S::Edit1].setText(name); });
}

void GuestDuel::characterAccepted() {
  world_.app.dispatch([this] { ShowDuelStatus(window_, "Соперник принял персонажа. Ждём начала боя…"); });
}

void GuestDuel::characterRefused(const std::string& reason) {
  world_.app.dispatch([this, &reason] {
    (*world_.Form3)[S::Button1].setEnabled(true);
    ShowDuelStatus(window_, "Соперник не принял персонажа. Выберите другого.");
    world_.app.showMessage("Соперник не принял персонажа: " + reason);
  });
}

void GuestDuel::battleStarted(const net::BonusTotals& monsterBonus) {
  world_.app.dispatch([this, monsterBonus] {
    bonus_ = monsterBonus;
    battle_ = true;
    world_.Form1->show();
    world_.Form3->hide();
    window_.hide();
  });
}

void GuestDuel::duelEnded(const net::DuelEnd& end) {
  world_.app.dispatch([this, end] {
    if (battle_) {
      // Saved before the player reads why, so nothing is lost whatever comes next.
      const bool savedNow = world_.app.dispatch([this] { save(); });
      world_.app.showMessage(end.message);
      // A decided battle stays to be read; any other end is a close.
      if (savedNow && end.cause != net::EndCause::BattleOver) world_.app.requestClose(*world_.Form1);
      return;
    }
    world_.heroLock.release();
    tk::Form& dialog = *world_.Form3;
    dialog[S::Edit1].setText("");
    dialog.hide();
    window_.show();
    window_[D::Button1].setEnabled(true);
    ShowDuelStatus(window_, end.message);
    world_.app.showMessage(end.message);
  });
}

}  // namespace velloran
