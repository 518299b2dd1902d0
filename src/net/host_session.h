// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host's side of a duel, as a state machine on the network service: it
// listens, checks each guest's code, takes the one guest's character into a
// private folder, then passes on the guest's clicks on the Monster's buttons
// and streams the host's windows. The game reacts to its events; it never
// calls into the game from anywhere but those events.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/duel_character.h"
#include "net/invitation.h"
#include "net/link.h"
#include "net/mirror.h"
#include "toolkit/network.h"

namespace velloran::net {

class HostEvents {
 public:
  virtual ~HostEvents() = default;
  // A guest gave the right code.
  virtual void guestJoined() = 0;
  // A guest was turned away (a wrong code, a pause, the duel already has one).
  virtual void guestRefused(Refusal) {}
  // The guest's character is whole in the data folder's Characters/<name>/; the
  // game loads it from there and answers with acceptCharacter or refuseCharacter.
  virtual void characterArrived(const std::string& name, const DataFolder& dataFolder) = 0;
  // The guest clicked one of the buttons it may click, in the battle.
  virtual void guestClicked(const std::string& button) = 0;
  // The duel is over for a reason the host did not choose; nothing more comes.
  virtual void duelEnded(const DuelEnd& end) = 0;
};

class HostSession : public tk::NetworkListener {
 public:
  enum class State { Waiting, Joined, CharacterArrived, CharacterAccepted, Battle, Ended };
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

  // The host's hero for the guest's start dialog; sent again when it changes,
  // until the battle starts.
  void setHeroName(const std::string& name);
  // The guest's character loaded: the guest waits for the start.
  void acceptCharacter();
  // It did not; the guest is told why and may send another.
  void refuseCharacter(const std::string& reason);
  // The battle begins: the guest is told, with the Monster's totals, and the
  // mirror streams the host's windows from now on. The mirror must outlive the
  // duel or be stopped first.
  void startBattle(MirrorSource& mirror, const BonusTotals& monsterBonus);
  // The host ends the duel (its player closed, or the battle was decided);
  // the guest is told. No duelEnded follows.
  void end(EndReason reason);

  void accepted(tk::PeerId peer) override;
  void connected(tk::PeerId peer) override;
  void received(tk::PeerId peer, std::string_view bytes) override;
  void closed(tk::PeerId peer, tk::CloseCause cause, const std::string& detail) override;
  void woke() override;

 private:
  struct Newcomer {
    FrameReader reader;
    tk::Millis deadline;
  };
  void greet(tk::PeerId peer, Newcomer& newcomer);
  void take(const Message& message);
  void refuse(tk::PeerId peer, Refusal reason);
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
  std::optional<Link> guest_;
  int wrongCodes_ = 0;
  tk::Millis pausedUntil_ = 0;
  std::string heroName_;
  std::optional<PrivateFolder> folder_;
  std::optional<CharacterReceiver> receiver_;
  MirrorSource* mirror_ = nullptr;
};

}  // namespace velloran::net
