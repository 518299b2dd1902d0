// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/host_duel.h"

#include "app/start_sequence.h"
#include "battle/action_table.h"
#include "duel/character_check.h"
#include "files/names.h"
#include "files/paths.h"
#include "names/battle_window_names.h"
#include "names/start_dialog_names.h"
#include "net/duel_address.h"
#include "net/duel_character.h"
#include "net/invitation.h"
#include "net/invitation_line.h"
#include "toolkit/error.h"

namespace velloran {
namespace {

namespace B = BattleWindow;
namespace D = DuelWindow;
namespace S = StartDialog;

std::string Lines(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : "\r\n") + t;
  return out;
}

constexpr const char* kOpen = "Открыть";
constexpr const char* kCancel = "Отменить";

}  // namespace

HostDuel::HostDuel(World& world, tk::Network& network, const std::string& port, PortMappingMaker portMapping)
    : world_(world),
      network_(network),
      window_(BuildDuelWindow(world.app, DuelRole::Host)),
      portMapping_(std::move(portMapping)) {
  window_[D::Port].setText(port.empty() ? std::to_string(net::DefaultDuelPort) : port);
  PrepareDuelGame(world_);
  wire();
  leaveGuard_ = WhenGameEnds(world_.app, [this] { leave(); });
  window_.show();
}

HostDuel::~HostDuel() {
  leave();
  stopMapping();
}

void HostDuel::wire() {
  tk::Form& dialog = *world_.Form3;
  window_[D::Button1].onClick = [this] {
    if (session_ && session_->state() != net::HostSession::State::Ended)
      cancel();
    else
      open();
  };
  window_[D::Button3].onClick = [this] {
    world_.app.copy(invitation_);
    ShowDuelStatus(window_, "Приглашение скопировано: отправьте его сопернику. Ждём соперника…");
  };
  window_[D::Timer1].onTimer = [this] { showRouter(); };
  // Leaving the duel's window before the battle leaves the game.
  window_.onClose = [this] { world_.Form3->close(); };
  // The guest's character, not typed.
  dialog[S::Edit2].readOnly = true;
  dialog[S::Edit1].onChange = [this] {
    if (session_) session_->setHeroName((*world_.Form3)[S::Edit1].text());
  };
  dialog[S::Button1].onClick = [this] { offerHero(); };
  // The hero's buttons take the host's mouse; the Monster's stay as designed,
  // taking none, and run only for the guest.
  tk::Form& battle = *world_.Form1;
  for (const ActionRow& row : ActionTable)
    battle[row.heroButton].onClick = [this, name = row.heroButton.str()] { play(name); };
}

void HostDuel::open() {
  const std::uint16_t port = net::ParseListenPort(window_[D::Port].text());
  session_.reset();  // an ended duel, never inside one of its own events
  try {
    session_ = std::make_unique<net::HostSession>(network_, *this,
                                                  net::HostSession::Settings{port, MonsterButtonNames(), std::nullopt});
  } catch (const tk::Error&) {
    // The port is another program's, or closed to the game: any free one is offered.
    std::string offer;
    try {
      const std::uint16_t free = network_.listen(0);
      network_.stopListening();
      window_[D::Port].setText(std::to_string(free));
      offer = " Свободен порт " + std::to_string(free) + ": нажмите «Открыть», чтобы ждать на нём, или введите другой.";
    } catch (const std::exception&) {
    }
    window_[D::Code].setText("");
    ShowDuelStatus(window_, "Порт " + std::to_string(port) + " занят или недоступен." + offer);
    throw;
  }
  session_->setHeroName((*world_.Form3)[S::Edit1].text());
  window_[D::Addresses].setText(Lines(network_.localAddresses()));
  // The port stays editable: a duel opened anew listens where it then says.
  window_[D::Port].setText(std::to_string(session_->port()));
  window_[D::Code].setText(net::ShownCode(session_->code()));
  window_[D::Button1].setText(kCancel);
  ShowDuelStatus(window_, "Ждём соперника…");
  // Asked once the port is open; the answer comes on the window's timer.
  if (portMapping_) mapping_ = portMapping_(session_->port());
  window_[D::Timer1].setEnabled(mapping_ != nullptr);
  window_[D::Button3].setEnabled(true);
  showRouter();
}

void HostDuel::waitForRouter() {
  if (!mapping_) return;
  mapping_->waitForAnswer();
  showRouter();
}

void HostDuel::showRouter() {
  if (!session_) return;
  const std::vector<std::string> local = network_.localAddresses();
  const std::uint16_t port = session_->port();
  net::DuelAddress where{local.empty() ? std::string() : local.front(), port};
  if (mapping_) {
    const net::PortMappingStatus status = mapping_->status();
    if (status.state == net::PortMappingStatus::State::Mapped) where = {status.externalAddress, status.externalPort};
    window_[D::Router].setText(net::DescribePortMapping(status));
  } else {
    window_[D::Router].setText(
        "Роутер не спрашивали. Чтобы к вам подключились из интернета, откройте на роутере "
        "TCP-порт " +
        std::to_string(port) + (where.host.empty() ? "" : " на адрес " + where.host) + ".");
  }
  invitation_ = where.host.empty() ? std::string() : net::FormatInvitationLine(where, session_->code());
  window_[D::Button3].setEnabled(!invitation_.empty());
}

void HostDuel::stopMapping() {
  window_[D::Timer1].setEnabled(false);
  // The router takes the mapping back now; a killed game's runs out with its lease.
  mapping_.reset();
}

void HostDuel::waitAgain(const std::string& status) {
  (*world_.Form3)[S::Edit2].setText("");
  (*world_.Form3)[S::Edit1].readOnly = false;
  (*world_.Form3)[S::Button1].setEnabled(true);
  world_.monsterData = world_.data;
  window_[D::Code].setText("");
  window_[D::Opponent].setText("");
  window_[D::Router].setText("");
  window_[D::Button1].setText(kOpen);
  window_[D::Button3].setEnabled(false);
  invitation_.clear();
  stopMapping();
  ShowDuelStatus(window_, status);
}

void HostDuel::cancel() {
  if (battle_ || !session_) return;
  session_->end(net::EndReason::Closed);
  waitAgain("Бой отменён. Нажмите «Открыть», чтобы ждать соперника.");
}

void HostDuel::offerHero() {
  if (!session_ || session_->state() != net::HostSession::State::CharacterAccepted)
    throw tk::Error("Соперник ещё не прислал своего персонажа.");
  const std::string name = (*world_.Form3)[S::Edit1].text();
  CheckCharacterName(name);
  CheckCharacterPaths(world_.data, name, /*withChronicle=*/true);
  // Locked before its files are read to go, as the start sequence would lock it.
  LockOwnCharacter(world_, name);
  TryCharacter(world_.data, name, Side::Hero);
  session_->sendHero(net::ReadDuelCharacter(world_.data, name));
  (*world_.Form3)[S::Edit1].readOnly = true;
  (*world_.Form3)[S::Button1].setEnabled(false);
  ShowDuelStatus(window_, "Герой у соперника. Ждём, примет ли он бой…");
}

void HostDuel::play(const std::string& button) {
  if (!battle_ || !session_) return;
  RunDuelClick(world_, button);
  session_->played(button, BattleDigestOf(world_, draws_->random()), BattleDecided(world_));
}

void HostDuel::leave() {
  if (session_) session_->end(net::EndReason::Closed);
}

void HostDuel::guestJoined() {
  world_.app.dispatch([this] { ShowDuelStatus(window_, "Соперник подключился и выбирает персонажа…"); });
}

void HostDuel::guestRefused(net::Refusal reason) {
  world_.app.dispatch([this, reason] {
    if (reason == net::Refusal::WrongCode || reason == net::Refusal::Paused)
      ShowDuelStatus(window_, "Кто-то ввёл неверный код. Ждём соперника…");
  });
}

void HostDuel::characterArrived(const std::string& name, const DataFolder& dataFolder) {
  world_.app.dispatch([&] {
    std::string values;
    try {
      values = TryCharacter(dataFolder, name, Side::Monster);
    } catch (const std::exception& e) {
      session_->refuseCharacter(e.what());
      ShowDuelStatus(window_, "Персонаж соперника не загружается. Ждём другого…");
      return;
    }
    world_.monsterData = dataFolder;
    (*world_.Form3)[S::Edit2].setText(name);
    window_[D::Opponent].setText(values);
    session_->acceptCharacter();
    ShowDuelStatus(window_,
                   "Соперник играет за " + name + ". Посмотрите его значения, назовите героя и нажмите «Принять».");
  });
}

void HostDuel::heroRefused(const std::string& reason) {
  world_.app.dispatch([this, &reason] {
    (*world_.Form3)[S::Edit1].readOnly = false;
    (*world_.Form3)[S::Button1].setEnabled(true);
    ShowDuelStatus(window_, "Соперник не смог загрузить героя. Выберите другого.");
    world_.app.showMessage("Соперник не смог загрузить героя: " + reason);
  });
}

void HostDuel::guestAccepted() {
  world_.app.dispatch([this] {
    ShowDuelStatus(window_, "Соперник принял бой.");
    if (!world_.app.dispatch([this] { Button1Click(world_); })) {
      // The start failed (its box said why): the guest is told, the duel is over.
      session_->end(net::EndReason::Closed);
      world_.Form1->hide();
      world_.Form3->show();
      waitAgain("Бой не начался. Нажмите «Открыть», чтобы ждать соперника.");
      return;
    }
    draws_.emplace(world_, session_->seed());
    battle_ = true;
    window_.hide();
    session_->startBattle(BattleDigestOf(world_, draws_->random()));
  });
}

void HostDuel::guestClicked(const std::string& button) {
  world_.app.dispatch([this, &button] { play(button); });
}

void HostDuel::battleSettled() {
  settled_ = true;
  world_.app.dispatch([this] { stopMapping(); });
}

void HostDuel::duelEnded(const net::DuelEnd& end) {
  world_.app.dispatch([this, end] {
    if (settled_) return;
    stopMapping();
    if (battle_) {
      if (!KeepsTheBattle(end.cause)) {
        world_.app.showMessage(end.message + " " + NotSavedText());
        LeaveUnsaved(world_);
        return;
      }
      world_.app.showMessage(end.message);
      // As if the host had closed the battle window: the hero is saved and the game ends.
      world_.app.requestClose(*world_.Form1);
      return;
    }
    world_.app.showMessage(end.message);
    waitAgain(end.message);
  });
}

}  // namespace velloran
