// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The guest's side: its windows show the host's battle through the mirror; its
// player clicks only the Monster's buttons, which go to the host; its own
// character is saved on its own machine with what the battle brought it.
#include <memory>
#include <string>

#include "duel/duel.h"
#include "net/guest_session.h"
#include "net/mirror.h"

namespace velloran {

class GuestDuel : public Duel, public net::GuestEvents {
 public:
  GuestDuel(World& world, tk::Network& network, const std::string& address);
  ~GuestDuel() override;

  // Form5's button: joins the host at the typed address with the typed code.
  void connect();
  // The start dialog's "Принять": the guest's character goes to the host.
  void sendCharacter();
  // The guest's own battle-end save, once.
  void save();

 private:
  // The session's events, each run through the dispatch.
  void joined() override;
  void heroNamed(const std::string& name) override;
  void characterAccepted() override;
  void characterRefused(const std::string& reason) override;
  void battleStarted(const net::BonusTotals& monsterBonus) override;
  void duelEnded(const net::DuelEnd& end) override;

  void wire();
  void lockCharacter(const std::string& name);
  void leave();

  World& world_;
  tk::Network& network_;
  tk::Form& window_;
  net::MirrorSink sink_;
  std::unique_ptr<net::GuestSession> session_;
  std::string character_;  // as sent
  net::BonusTotals bonus_{};
  bool battle_ = false;
  bool saved_ = false;
  std::shared_ptr<void> leaveGuard_;
};

}  // namespace velloran
