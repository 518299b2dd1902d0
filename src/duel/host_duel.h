// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host's side: its game computes the battle itself, as the guest's does;
// the guest's character comes into a private folder and is loaded from there
// as the Monster; the host fixes the order of both players' clicks.
#include <memory>
#include <optional>
#include <string>

#include "duel/duel.h"
#include "duel/duel_game.h"
#include "net/host_session.h"

namespace velloran {

class HostDuel : public Duel, public net::HostEvents {
 public:
  HostDuel(World& world, tk::Network& network, const std::string& port, PortMappingMaker portMapping);
  ~HostDuel() override;
  void waitForRouter() override;

  // Form5's button: "Открыть" listens at the window's port with a new code;
  // "Отменить" ends the duel that waits, whatever it waits for.
  void open();
  void cancel();
  // The start dialog's "Принять": the host's hero goes to the guest, which
  // takes the duel or not.
  void offerHero();

 private:
  // The session's events, each run through the dispatch.
  void guestJoined() override;
  void guestRefused(net::Refusal reason) override;
  void characterArrived(const std::string& name, const DataFolder& dataFolder) override;
  void heroRefused(const std::string& reason) override;
  void guestAccepted() override;
  void guestClicked(const std::string& button) override;
  void battleSettled() override;
  void duelEnded(const net::DuelEnd& end) override;

  void wire();
  // A click of either player, run here and put in the duel's order.
  void play(const std::string& button);
  void waitAgain(const std::string& status);
  void leave();
  // The router's answer and the invitation line as they stand; the mapping goes.
  void showRouter();
  void stopMapping();

  World& world_;
  tk::Network& network_;
  tk::Form& window_;
  std::unique_ptr<net::HostSession> session_;
  PortMappingMaker portMapping_;
  std::unique_ptr<net::PortMapping> mapping_;
  std::string invitation_;  // the line Button3 copies; it holds the code
  std::optional<SharedDraws> draws_;
  bool battle_ = false;
  bool settled_ = false;
  std::shared_ptr<void> leaveGuard_;
};

}  // namespace velloran
