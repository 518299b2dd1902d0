// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host's side of a duel, as a state machine on the network service: it
// listens, makes the key exchange keyed by the code with each newcomer (the
// code never crosses the wire; a wrong one is a failed exchange), takes the one guest's character into a
// private folder and sends its own hero, settles the draws' seed with the
// guest, then fixes the order of both players' clicks and checks that the
// guest's game stays the same as its own. The game reacts to its events; it
// never calls into the game from anywhere but those events.
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/duel_character.h"
#include "net/duel_seed.h"
#include "net/invitation.h"
#include "net/link.h"
#include "net/pake.h"
#include "toolkit/network.h"

namespace velloran::net {

class HostEvents {
 public:
  virtual ~HostEvents() = default;
  // A guest gave the right code.
  virtual void guestJoined() = 0;
  // A newcomer was turned away (a wrong code, a pause, the duel already has one).
  virtual void guestRefused(Refusal) {}
  // The guest's character is whole in the data folder's Characters/<name>/; the
  // game loads it from there and answers with acceptCharacter or refuseCharacter.
  virtual void characterArrived(const std::string& name, const DataFolder& dataFolder) = 0;
  // The guest's game could not load the host's hero; another may be sent.
  virtual void heroRefused(const std::string& reason) = 0;
  // The guest took the duel: the game starts its battle and calls startBattle.
  virtual void guestAccepted() = 0;
  // The guest clicked one of its buttons, in the battle: the game runs it and
  // calls played.
  virtual void guestClicked(const std::string& button) = 0;
  // Both games agree on the decided battle; the duel is over.
  virtual void battleSettled() {}
  // The duel is over for a reason the host did not choose; nothing more comes.
  virtual void duelEnded(const DuelEnd& end) = 0;
};

class HostSession : public tk::NetworkListener {
 public:
  enum class State { Waiting, Joined, CharacterArrived, CharacterAccepted, HeroSent, Accepted, Battle, Ended };
  struct Settings {
    std::uint16_t port = DefaultDuelPort;   // 0 for any free one
    std::vector<std::string> guestButtons;  // all the guest may click
    std::optional<InvitationCode> code;     // a fresh one when none is given
  };

  // Listens at once. Throws tk::Error when the port cannot be opened.
  HostSession(tk::Network& network, HostEvents& events, Settings settings);
  ~HostSession() override;
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  std::uint16_t port() const { return port_; }
  const InvitationCode& code() const { return code_; }
  State state() const { return state_; }
  // What was sent and received over the guest's connection.
  std::uint64_t bytesSent() const { return guest_ ? guest_->bytesSent() : 0; }
  std::uint64_t bytesReceived() const { return guest_ ? guest_->bytesReceived() : 0; }

  // The name the host's player types, for the guest's start dialog; sent again
  // when it changes, until the hero itself is sent.
  void setHeroName(const std::string& name);
  // The guest's character loaded and its values shown.
  void acceptCharacter();
  // It did not; the guest is told why and may send another.
  void refuseCharacter(const std::string& reason);
  // The host's hero, read with ReadDuelCharacter, for the guest to load and
  // accept; only once the guest's character is accepted, and again after the
  // guest refused one.
  void sendHero(const DuelCharacter& hero);
  // The seed of the battle's draws, once the guest has accepted.
  Seed seed() const;
  // The host's game has started the battle with the shared generator; its
  // state then. The guest is told, with the host's secret.
  void startBattle(const BattleDigest& digest);
  // A click of either player, in the order the host's game ran it, and the
  // state after it; `decided` once the battle is.
  void played(const std::string& button, const BattleDigest& after, bool decided);
  // The host ends the duel (its player closed or cancelled); the guest is
  // told. No duelEnded follows.
  void end(EndReason reason);

  void accepted(tk::PeerId peer) override;
  void connected(tk::PeerId peer) override;
  void received(tk::PeerId peer, std::string_view bytes) override;
  void closed(tk::PeerId peer, tk::CloseCause cause, const std::string& detail) override;
  void woke() override;

 private:
  // A connection not yet past the key exchange, and the frame it owes next.
  struct Newcomer {
    FrameReader reader;
    tk::Millis deadline = 0;
    std::string address;
    std::uint64_t order = 0;
    MessageType owes = MessageType::Hello;
    std::string hello;  // its Hello as it came, which its offer must bind
    std::unique_ptr<HostExchange> exchange;
  };
  struct Address {
    int wrongCodes = 0;
    tk::Millis pausedUntil = 0;
    tk::Millis lastSeen = 0;
  };
  void admit(tk::PeerId peer);
  void greet(tk::PeerId peer);
  void welcome(tk::PeerId peer, Newcomer& newcomer, const Frame& frame, const Hello& hello);
  void answer(tk::PeerId peer, Newcomer& newcomer, const KeyOffer& offer);
  void prove(tk::PeerId peer, Newcomer& newcomer, const KeyProof& proof);
  bool paused(const std::string& address);
  void countWrongCode(const std::string& address);
  void take(const Message& message);
  void confirm(const Confirmed& confirmed);
  void refuse(tk::PeerId peer, Refusal reason);
  void drop(tk::PeerId peer);
  void fail(EndCause cause, const std::string& detail, EndReason told);
  void finish();
  void schedule();

  tk::Network& network_;
  HostEvents& events_;
  Settings settings_;
  InvitationCode code_;
  std::uint16_t port_ = 0;
  State state_ = State::Waiting;
  std::map<tk::PeerId, Newcomer> newcomers_;
  std::uint64_t arrivals_ = 0;
  std::map<std::string, Address> addresses_;
  std::optional<Link> guest_;
  std::string heroName_;
  std::optional<PrivateFolder> folder_;
  std::optional<CharacterReceiver> receiver_;
  // The draws: the host's secret, and the guest's commitment and secret.
  const Secret secret_ = MakeSecret();
  const Commitment commitment_ = CommitmentTo(Role::Host, secret_);
  std::optional<Commitment> guestCommitment_;
  std::optional<Secret> guestSecret_;
  // The battle: the next click's number, the states the guest has not
  // confirmed yet, and the click that decided it.
  std::uint32_t next_ = 1;
  std::deque<std::pair<std::uint32_t, BattleDigest>> unconfirmed_;
  std::optional<std::uint32_t> decidedBy_;
};

}  // namespace velloran::net
