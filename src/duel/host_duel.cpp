// SPDX-License-Identifier: GPL-3.0-or-later
#include "duel/host_duel.h"

#include "app/game.h"
#include "app/start_sequence.h"
#include "battle/action_table.h"
#include "duel/duel_game.h"
#include "files/names.h"
#include "files/paths.h"
#include "game/equipment.h"
#include "game/loading.h"
#include "names/battle_window.h"
#include "names/start_dialog.h"
#include "net/battle_plan.h"
#include "net/duel_address.h"
#include "net/invitation.h"
#include "sheet/preparation.h"
#include "toolkit/error.h"
#include "ui/battle_window.h"

namespace velloran {
namespace {

namespace B = BattleWindow;
namespace D = DuelWindow;
namespace S = StartDialog;

// The guest's character loaded as the Monster's side of a headless game of its
// own, as the start sequence will load it, so whatever the start would refuse
// is refused now, with the same message, and the guest can send another.
void TryMonsterLoad(const DataFolder& data, const std::string& name) {
  tk::SilentMessages boxes;
  tk::FixedClock clock;
  tk::LinearRandom random{1};
  tk::Application app{boxes, clock, random};
  // The start dialog's names stay empty, so its early save does nothing.
  const std::unique_ptr<World> world = createGame(app, data);
  tk::Form& battle = *world->Form1;
  CheckCharacterName(name);
  CheckCharacterPaths(data, name, /*withChronicle=*/false);
  CheckEquipmentPaths(data, name);
  LoadCharacter(*world, battle[B::Image3], battle[B::Label2], world->monster(), name);
  EquipSide(*world, world->monster(), name);
  PrepareSide(world->monster(), battle[B::MonsterAp]);
}

std::vector<std::string> GuestButtons() {
  std::vector<std::string> names;
  for (tk::Name name : MonsterButtons()) names.push_back(name.str());
  return names;
}

std::string Lines(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : "\r\n") + t;
  return out;
}

}  // namespace

HostDuel::HostDuel(World& world, tk::Network& network, const std::string& port)
    : world_(world),
      network_(network),
      window_(BuildDuelWindow(world.app, DuelRole::Host)),
      mirror_(net::BattlePlan(*world.Form1, *world.Form2, *world.Form4)) {
  window_[D::Port].setText(port.empty() ? std::to_string(net::DefaultDuelPort) : port);
  PrepareDuelGame(world_);
  wire();
  leaveGuard_ = WhenGameEnds(world_.app, [this] { leave(); });
  window_.show();
}

HostDuel::~HostDuel() { leave(); }

void HostDuel::wire() {
  tk::Form& dialog = *world_.Form3;
  window_[D::Button1].onClick = [this] { open(); };
  // Leaving the duel's window before the battle leaves the game.
  window_.onClose = [this] { world_.Form3->close(); };
  // The guest's character, not typed.
  dialog[S::Edit2].readOnly = true;
  dialog[S::Edit1].onChange = [this] {
    if (session_) session_->setHeroName((*world_.Form3)[S::Edit1].text());
  };
  dialog[S::Button1].onClick = [this] { start(); };
  // The hero's buttons take the host's mouse; the Monster's stay as designed,
  // taking none, and run only for the guest.
  tk::Form& battle = *world_.Form1;
  for (const ActionRow& row : ActionTable)
    battle[row.heroButton].onClick = [this, act = row.act] {
      try {
        act(world_, Side::Hero);
      } catch (...) {
        afterAction();
        throw;
      }
      afterAction();
    };
}

void HostDuel::open() {
  const std::uint16_t port = net::ParseListenPort(window_[D::Port].text());
  session_.reset();  // an ended duel, never inside one of its own events
  session_ = std::make_unique<net::HostSession>(network_, *this,
                                                net::HostSession::Settings{port, GuestButtons(), std::nullopt});
  session_->setHeroName((*world_.Form3)[S::Edit1].text());
  window_[D::Addresses].setText(Lines(network_.localAddresses()));
  // The port stays editable: a duel opened anew listens where it then says.
  window_[D::Port].setText(std::to_string(session_->port()));
  window_[D::Code].setText(net::ShownCode(session_->code()));
  window_[D::Button1].hide();
  ShowDuelStatus(window_, "Ждём соперника…");
}

void HostDuel::start() {
  if (!session_ || session_->state() != net::HostSession::State::CharacterAccepted)
    throw tk::Error("Соперник ещё не прислал своего персонажа.");
  try {
    Button1Click(world_);
  } catch (...) {
    // Past the switch of windows the battle cannot be the guest's too.
    if (world_.Form1->visible()) session_->end(net::EndReason::Closed);
    throw;
  }
  battle_ = true;
  window_.hide();
  session_->startBattle(mirror_, TotalsOf(world_.MonsterBonus));
}

void HostDuel::afterAction() {
  if (battle_ && session_ && session_->state() == net::HostSession::State::Battle && BattleDecided(world_))
    session_->end(net::EndReason::BattleOver);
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
    try {
      TryMonsterLoad(dataFolder, name);
    } catch (const std::exception& e) {
      session_->refuseCharacter(e.what());
      ShowDuelStatus(window_, "Персонаж соперника не загружается. Ждём другого…");
      return;
    }
    world_.monsterData = dataFolder;
    (*world_.Form3)[S::Edit2].setText(name);
    session_->acceptCharacter();
    ShowDuelStatus(window_, "Соперник играет за " + name + ". Нажмите «Принять».");
  });
}

void HostDuel::guestClicked(const std::string& button) {
  tk::Control* c = world_.Form1->find(button);
  // A button the guest still saw before it was hidden here does nothing.
  if (!c || !c->showing() || !world_.Form1->visible() || !c->onClick) return;
  world_.app.dispatch({c, nullptr, "the click on"}, c->onClick);
  afterAction();
}

void HostDuel::duelEnded(const net::DuelEnd& end) {
  world_.app.dispatch([this, message = end.message] {
    world_.app.showMessage(message);
    if (battle_) {
      // As if the host had closed the battle window: the hero is saved and the game ends.
      world_.app.requestClose(*world_.Form1);
      return;
    }
    (*world_.Form3)[S::Edit2].setText("");
    world_.monsterData = world_.data;
    window_[D::Code].setText("");
    window_[D::Button1].show();
    ShowDuelStatus(window_, message);
  });
}

}  // namespace velloran
