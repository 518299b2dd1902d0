// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The guest's side of a duel, as a state machine on the network service: it
// connects and makes the key exchange keyed by the code (which never crosses
// the wire), then, through the encrypted channel it opens, sends the guest's character and takes the
// host's hero into a private folder, settles the draws' seed with the host,
// then sends its player's clicks and runs every click of the battle in the
// order the host fixes, checking that both games stay the same.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/duel_address.h"
#include "net/duel_character.h"
#include "net/duel_seed.h"
#include "net/invitation.h"
#include "net/link.h"
#include "net/pake.h"
#include "toolkit/network.h"

namespace velloran::net {

class GuestEvents {
 public:
  virtual ~GuestEvents() = default;
  // The host proved it holds the code, and took the guest's proof of it.
  virtual void joined() = 0;
  // The name the host's player types, for the start dialog, as it changes.
  virtual void heroNamed(const std::string& name) = 0;
  // The host loaded the guest's character; its hero comes when its player chooses.
  virtual void characterAccepted() = 0;
  // It did not; the guest may choose another and send it.
  virtual void characterRefused(const std::string& reason) = 0;
  // The host's hero is whole in the data folder's Characters/<name>/; the game
  // loads it and answers with refuseHero, or shows its values for its player
  // to accept the duel (acceptDuel).
  virtual void heroArrived(const std::string& name, const DataFolder& dataFolder) = 0;
  // The host has started the battle: the game starts its own, with the
  // shared generator from `seed`, and returns its state then.
  virtual BattleDigest battleStarted(const Seed& seed) = 0;
  // The next click of the battle, the host's or the guest's own: the game runs
  // it and returns its state after it, and whether the battle is decided.
  struct Outcome {
    BattleDigest digest;
    bool decided;
  };
  virtual Outcome actionArrived(const std::string& button) = 0;
  // Both games agree on the decided battle.
  virtual void battleSettled() = 0;
  // The duel is over for a reason the guest did not choose; nothing more comes.
  virtual void duelEnded(const DuelEnd& end) = 0;
};

class GuestSession : public tk::NetworkListener {
 public:
  enum class State {
    Connecting,
    Greeting,  // the Hello sent, waiting for the Welcome
    Offered,   // the exchange's offer sent, waiting for the answer
    Proved,    // the guest's proof sent, waiting for the host's
    Joined,
    CharacterSent,
    CharacterAccepted,
    HeroArrived,
    Accepted,
    Battle,
    Settled,
    Ended
  };
  struct Buttons {
    std::vector<std::string> hero;   // the host's player's
    std::vector<std::string> guest;  // this player's
  };

  // Checks the typed code and starts connecting. Throws tk::Error when the
  // code is no code at all, before anything is sent.
  GuestSession(tk::Network& network, GuestEvents& events, DuelAddress address, const std::string& typedCode,
               Buttons buttons);
  ~GuestSession() override;
  GuestSession(const GuestSession&) = delete;
  GuestSession& operator=(const GuestSession&) = delete;

  State state() const { return state_; }
  std::uint64_t bytesSent() const { return link_ ? link_->bytesSent() : 0; }
  std::uint64_t bytesReceived() const { return link_ ? link_->bytesReceived() : 0; }

  // Sends the guest's character, read with ReadDuelCharacter; only once
  // joined, and again after a refusal.
  void sendCharacter(const DuelCharacter& character);
  // The host's hero could not be loaded; the host may send another.
  void refuseHero(const std::string& reason);
  // The player takes the duel against the host's hero: the guest's secret goes.
  void acceptDuel();
  // The player clicked one of its buttons, in the battle; it runs when the
  // host sends it back in its order.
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
  void greet(const Message& message);
  void start(const BattleStart& start);
  void follow(const Action& action);
  void fail(EndCause cause, const std::string& detail, bool tell);
  void finish();
  void schedule();

  tk::Network& network_;
  GuestEvents& events_;
  DuelAddress address_;
  InvitationCode code_;
  Buttons buttons_;
  std::unique_ptr<GuestExchange> exchange_;
  std::string hello_, welcome_;  // as they crossed, bound into the exchange
  State state_ = State::Connecting;
  tk::PeerId peer_ = 0;
  tk::Millis giveUpAt_ = 0;
  std::optional<Link> link_;
  std::optional<PrivateFolder> folder_;
  std::optional<CharacterReceiver> receiver_;
  const Secret secret_ = MakeSecret();
  const Commitment commitment_ = CommitmentTo(Role::Guest, secret_);
  std::optional<Commitment> hostCommitment_;
  std::optional<Secret> hostSecret_;
  // The battle: the next click's number, and this player's clicks on their way.
  std::uint32_t expected_ = 1;
  std::deque<std::string> pending_;
};

}  // namespace velloran::net
