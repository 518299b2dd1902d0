// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/guest_duel.h"

#include "app/start_sequence.h"
#include "battle/action_table.h"
#include "duel/character_check.h"
#include "duel/guest_save.h"
#include "files/names.h"
#include "files/paths.h"
#include "names/battle_window_names.h"
#include "names/sheet_window_names.h"
#include "names/start_dialog_names.h"
#include "net/duel_address.h"
#include "net/duel_character.h"
#include "net/invitation_line.h"

namespace velloran {
namespace {

namespace B = BattleWindow;
namespace D = DuelWindow;
namespace S = StartDialog;

}  // namespace

GuestDuel::GuestDuel(World& world, tk::Network& network, const DuelRequest& request)
    : world_(world), network_(network), window_(BuildDuelWindow(world.app, DuelRole::Guest)) {
  window_[D::Address].setText(request.where);
  // The code of a clicked invitation: only the window holds it.
  window_[D::Code].setText(request.code);
  // What is given leaves the rest to type first, or only the button to press.
  if (!request.where.empty() && !request.code.empty()) {
    window_.tabOrder = {&window_[D::Button1], &window_[D::Address], &window_[D::Code], &window_[D::Button2]};
    ShowDuelStatus(window_, "Приглашение открыто. Нажмите «Подключиться».");
  } else if (!request.where.empty())
    window_.tabOrder = {&window_[D::Code], &window_[D::Button1], &window_[D::Address], &window_[D::Button2]};
  if (!request.refusal.empty()) ShowDuelStatus(window_, request.refusal);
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
  window_[D::Button2].onClick = [this] { acceptDuel(); };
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
  // the host, to come back in the host's order; the hero's take none, and the
  // hero's skill points are the host's.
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
  // A whole invitation line pasted into the address is read into both fields.
  if (net::IsInvitationLine(window_[D::Address].text())) {
    const net::Invitation invitation = net::ParseInvitationLine(window_[D::Address].text());
    window_[D::Address].setText(net::ShownDuelAddress(invitation.address));
    window_[D::Code].setText(net::ShownCode(invitation.code));
  }
  const net::DuelAddress address = net::ParseDuelAddress(window_[D::Address].text());
  session_.reset();  // an ended duel, never inside one of its own events
  session_ = std::make_unique<net::GuestSession>(network_, *this, address, window_[D::Code].text(),
                                                 net::GuestSession::Buttons{HeroButtonNames(), MonsterButtonNames()});
  window_[D::Button1].setEnabled(false);
  window_[D::Opponent].setText("");
  ShowDuelStatus(window_, "Подключаемся…");
}

void GuestDuel::sendCharacter() {
  const std::string name = (*world_.Form3)[S::Edit2].text();
  CheckCharacterName(name);
  CheckCharacterPaths(world_.data, name, /*withChronicle=*/true);
  // From here to the end of the game the character is this game's.
  LockOwnCharacter(world_, name);
  // What the host would refuse is said here first, in the local game's words.
  TryCharacter(world_.data, name, Side::Monster);
  if (!session_) return;
  session_->sendCharacter(net::ReadDuelCharacter(world_.data, name));
  character_ = name;
  (*world_.Form3)[S::Button1].setEnabled(false);
  ShowDuelStatus(window_, "Персонаж отправлен. Ждём ответа соперника…");
}

void GuestDuel::acceptDuel() {
  if (!session_) return;
  session_->acceptDuel();
  window_[D::Button2].setEnabled(false);
  ShowDuelStatus(window_, "Бой принят. Ждём его начала…");
}

void GuestDuel::save() {
  if (!battle_ || saved_) return;
  SaveGuestCharacter(world_, character_);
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
  world_.app.dispatch([this] { ShowDuelStatus(window_, "Соперник принял персонажа. Ждём, кого он выберет героем…"); });
}

void GuestDuel::characterRefused(const std::string& reason) {
  world_.app.dispatch([this, &reason] {
    (*world_.Form3)[S::Button1].setEnabled(true);
    ShowDuelStatus(window_, "Соперник не принял персонажа. Выберите другого.");
    world_.app.showMessage("Соперник не принял персонажа: " + reason);
  });
}

void GuestDuel::heroArrived(const std::string& name, const DataFolder& dataFolder) {
  world_.app.dispatch([&] {
    std::string values;
    try {
      values = TryCharacter(dataFolder, name, Side::Hero);
    } catch (const std::exception& e) {
      session_->refuseHero(e.what());
      ShowDuelStatus(window_, "Герой соперника не загружается. Ждём другого…");
      return;
    }
    // The battle will load the host's hero from where it came.
    world_.heroData = dataFolder;
    (*world_.Form3)[S::Edit1].setText(name);
    window_[D::Opponent].setText(values);
    window_[D::Button2].show();
    window_[D::Button2].setEnabled(true);
    ShowDuelStatus(window_, "Соперник играет за " + name + ". Посмотрите его значения и нажмите «Принять бой».");
    window_.show();
  });
}

net::BattleDigest GuestDuel::battleStarted(const net::Seed& seed) {
  // The same start sequence as the host's, the host's hero from its folder.
  Button1Click(world_);
  draws_.emplace(world_, seed);
  battle_ = true;
  window_.hide();
  return BattleDigestOf(world_, draws_->random());
}

net::GuestEvents::Outcome GuestDuel::actionArrived(const std::string& button) {
  RunDuelClick(world_, button);
  return {BattleDigestOf(world_, draws_->random()), BattleDecided(world_)};
}

void GuestDuel::battleSettled() {
  settled_ = true;
  world_.app.dispatch([this] {
    // Saved at once: both games agree on it, whatever comes next.
    save();
    world_.app.showMessage(net::EndedBy(net::EndCause::BattleOver).message);
  });
}

void GuestDuel::duelEnded(const net::DuelEnd& end) {
  world_.app.dispatch([this, end] {
    if (settled_) return;
    if (battle_) {
      if (!KeepsTheBattle(end.cause)) {
        world_.app.showMessage(end.message + " " + NotSavedText());
        LeaveUnsaved(world_);
        return;
      }
      // Saved before the player reads why, so nothing is lost whatever comes next.
      const bool savedNow = world_.app.dispatch([this] { save(); });
      world_.app.showMessage(end.message);
      if (savedNow) world_.app.requestClose(*world_.Form1);
      return;
    }
    world_.heroLock.release();
    world_.heroData = world_.data;
    world_.Form1->hide();  // a start that failed half way
    tk::Form& dialog = *world_.Form3;
    dialog[S::Edit1].setText("");
    dialog.hide();
    window_.show();
    window_[D::Button1].setEnabled(true);
    window_[D::Button2].hide();
    window_[D::Opponent].setText("");
    ShowDuelStatus(window_, end.message);
    world_.app.showMessage(end.message);
  });
}

}  // namespace velloran
