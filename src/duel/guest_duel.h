// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The guest's side: its game computes the battle itself from both characters,
// the shared draws and both players' clicks in the host's order; its player
// clicks only the Monster's buttons; its own character is saved on its own
// machine with what the battle brought it.
#include <memory>
#include <optional>
#include <string>

#include "duel/duel.h"
#include "duel/duel_game.h"
#include "net/guest_session.h"

namespace velloran {

class GuestDuel : public Duel, public net::GuestEvents {
 public:
  // The window is filled from the request: an address, and the code of an
  // invitation line, or why the line could not be taken.
  GuestDuel(World& world, tk::Network& network, const DuelRequest& request);
  ~GuestDuel() override;

  // Form5's "Подключиться": joins the host at the typed address with the typed
  // code, or as the invitation line pasted into the address says.
  void connect();
  // The start dialog's "Принять": the guest's character goes to the host.
  void sendCharacter();
  // Form5's "Принять бой": the duel against the host's hero, as shown.
  void acceptDuel();
  // The guest's own battle-end save, once.
  void save();

 private:
  // The session's events, each run through the dispatch.
  void joined() override;
  void heroNamed(const std::string& name) override;
  void characterAccepted() override;
  void characterRefused(const std::string& reason) override;
  void heroArrived(const std::string& name, const DataFolder& dataFolder) override;
  net::BattleDigest battleStarted(const net::Seed& seed) override;
  Outcome actionArrived(const std::string& button) override;
  void battleSettled() override;
  void duelEnded(const net::DuelEnd& end) override;

  void wire();
  void leave();

  World& world_;
  tk::Network& network_;
  tk::Form& window_;
  std::unique_ptr<net::GuestSession> session_;
  std::string character_;  // as sent
  std::optional<SharedDraws> draws_;
  bool battle_ = false;
  bool settled_ = false;
  bool saved_ = false;
  std::shared_ptr<void> leaveGuard_;
};

}  // namespace velloran
