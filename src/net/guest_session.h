// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The guest's side of a duel, as a state machine on the network service: it
// connects and gives the code, learns the host's hero, sends the guest's
// character, then mirrors the host's battle onto its own windows and sends the
// names of the Monster's buttons its player clicks.
#include <optional>
#include <string>

#include "net/duel_address.h"
#include "net/duel_character.h"
#include "net/invitation.h"
#include "net/link.h"
#include "net/mirror.h"
#include "toolkit/network.h"

namespace velloran::net {

class GuestEvents {
 public:
  virtual ~GuestEvents() = default;
  // The host took the code.
  virtual void joined() = 0;
  // The host's hero, for the start dialog; again whenever the host changes it.
  virtual void heroNamed(const std::string& name) = 0;
  // The host loaded the guest's character; the battle starts when the host says.
  virtual void characterAccepted() = 0;
  // It did not; the guest may choose another and send it.
  virtual void characterRefused(const std::string& reason) = 0;
  // The battle begins; the host's windows come through the mirror from now on.
  virtual void battleStarted(const BonusTotals& monsterBonus) = 0;
  // The duel is over for a reason the guest did not choose; nothing more comes.
  // The guest keeps its character as the mirror left it.
  virtual void duelEnded(const DuelEnd& end) = 0;
};

class GuestSession : public tk::NetworkListener {
 public:
  enum class State { Connecting, Greeting, Joined, CharacterSent, CharacterAccepted, Battle, Ended };

  // Checks the typed code and starts connecting. Throws tk::Error when the
  // code is no code at all, before anything is sent.
  GuestSession(tk::Network& network, GuestEvents& events, MirrorSink& mirror, DuelAddress address,
               const std::string& typedCode);
  ~GuestSession() override;
  GuestSession(const GuestSession&) = delete;
  GuestSession& operator=(const GuestSession&) = delete;

  State state() const { return state_; }
  std::uint64_t bytesSent() const { return link_ ? link_->bytesSent() : 0; }
  std::uint64_t bytesReceived() const { return link_ ? link_->bytesReceived() : 0; }

  // Sends the guest's character, read with ReadDuelCharacter; only once
  // joined, and again after a refusal.
  void sendCharacter(const DuelCharacter& character);
  // The guest clicked one of the Monster's buttons; only in the battle.
  void click(const std::string& button);
  // The guest's player leaves (closed the battle window or the dialog); the
  // host is told. No duelEnded follows.
  void end();

  void accepted(tk::PeerId peer) override;
  void connected(tk::PeerId peer) override;
  void received(tk::PeerId peer, std::string_view bytes) override;
  void closed(tk::PeerId peer, tk::CloseCause cause, const std::string& detail) override;
  void woke() override;

 private:
  void take(const Message& message);
  void fail(EndCause cause, const std::string& detail, bool tell);
  void finish();
  void schedule();

  tk::Network& network_;
  GuestEvents& events_;
  MirrorSink& mirror_;
  DuelAddress address_;
  std::string code_;
  State state_ = State::Connecting;
  tk::PeerId peer_ = 0;
  tk::Millis giveUpAt_ = 0;
  std::optional<Link> link_;
};

}  // namespace velloran::net
