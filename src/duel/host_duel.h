// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host's side: its game runs the battle under manual control; the guest's
// character comes into a private folder and is loaded from there as the
// Monster; the guest's clicks run the Monster's handlers.
#include <memory>
#include <optional>
#include <string>

#include "duel/duel.h"
#include "net/host_session.h"
#include "net/mirror.h"

namespace velloran {

class HostDuel : public Duel, public net::HostEvents {
 public:
  HostDuel(World& world, tk::Network& network, const std::string& port);
  ~HostDuel() override;

  // Form5's button: listens at the window's port, with a new code.
  void open();
  // The start dialog's "Принять": the start sequence, then the battle.
  void start();

 private:
  // The session's events, each run through the dispatch.
  void guestJoined() override;
  void guestRefused(net::Refusal reason) override;
  void characterArrived(const std::string& name, const DataFolder& dataFolder) override;
  void guestClicked(const std::string& button) override;
  void duelEnded(const net::DuelEnd& end) override;

  void wire();
  // After every action of either side: a decided battle ends the duel.
  void afterAction();
  void leave();

  World& world_;
  tk::Network& network_;
  tk::Form& window_;
  // Made while the windows are as designed, so it knows what the guest's look like.
  net::MirrorSource mirror_;
  std::unique_ptr<net::HostSession> session_;
  bool battle_ = false;
  std::shared_ptr<void> leaveGuard_;
};

}  // namespace velloran
