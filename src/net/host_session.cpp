// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/host_session.h"

#include <algorithm>

#include "net/bounds.h"
#include "toolkit/error.h"

namespace velloran::net {

// Runs the host's end of a duel. Connections wait in newcomers_ until greet() accepts a Hello;
// that peer becomes guest_, and its messages go through take(). The state then advances partly by
// those messages and partly by the owner's calls that accept or refuse the character and start the
// battle, after which the mirror pushes changes to the guest through a callback. Every ending
// passes through finish(), which also removes the guest's files. One timer covers the newcomers
// and the guest.
HostSession::HostSession(tk::Network& network, HostEvents& events, Settings settings)
    : network_(network),
      events_(events),
      settings_(std::move(settings)),
      code_(settings_.code ? *settings_.code : MakeInvitationCode()) {
  folder_.emplace();
  receiver_.emplace(folder_->charactersRoot());
  network_.setListener(this);
  try {
    port_ = network_.listen(settings_.port);
  } catch (const std::exception& e) {
    // The destructor does not run for a constructor that throws, so the network must be made to
    // forget this object here.
    network_.setListener(nullptr);
    throw tk::Error("Не удалось открыть порт " + std::to_string(settings_.port) + ": " + e.what());
  }
}

HostSession::~HostSession() {
  network_.setListener(nullptr);
  if (state_ != State::Ended) finish();
}

void HostSession::setHeroName(const std::string& name) {
  // Kept in every state: greet() sends it to a guest who joins later. Once the battle runs it is
  // no longer sent, as the guest would take it for a fault.
  heroName_ = name;
  const bool before =
      state_ == State::Joined || state_ == State::CharacterArrived || state_ == State::CharacterAccepted;
  // A name the guest could not take is not sent; the guest sees it once it is one.
  if (before && guest_ && !name.empty() && name.size() <= MaxNameBytes) guest_->send(HeroName{name});
  schedule();
}

void HostSession::acceptCharacter() {
  if (state_ != State::CharacterArrived) return;
  state_ = State::CharacterAccepted;
  // The states between Waiting and Ended are reached only with a guest, so guest_ is set here.
  guest_->send(CharacterAccepted{});
  schedule();
}

void HostSession::refuseCharacter(const std::string& reason) {
  if (state_ != State::CharacterArrived && state_ != State::CharacterAccepted) return;
  // The receiver must be idle again, or the guest's next character would be refused as out of
  // order.
  receiver_->reset();
  state_ = State::Joined;
  guest_->send(CharacterRefused{reason});
  schedule();
}

void HostSession::startBattle(MirrorSource& mirror, const BonusTotals& monsterBonus) {
  if (state_ != State::CharacterAccepted) throw tk::Error("Соперник ещё не готов к бою");
  state_ = State::Battle;
  // This goes out before the stream starts, because the guest treats a change that comes ahead of
  // it as a fault. The state is already Battle, so messages streamed at once pass the callback's
  // check.
  guest_->send(BattleStart{monsterBonus});
  mirror_ = &mirror;
  mirror.stream([this](const Message& m) {
    if (state_ == State::Battle && guest_) guest_->send(m);
  });
  schedule();
}

void HostSession::end(EndReason reason) {
  if (state_ == State::Ended) return;
  if (guest_) guest_->send(End{reason});
  finish();
}

void HostSession::finish() {
  // Set first, so the mirror's callback and the network's handlers find the duel over during the
  // steps below. guest_ is closed but not reset, since this can run inside received()'s loop over
  // it.
  state_ = State::Ended;
  if (mirror_) mirror_->stop();
  mirror_ = nullptr;
  if (guest_) guest_->close();
  for (auto& [peer, newcomer] : newcomers_) network_.close(peer);
  newcomers_.clear();
  network_.stopListening();
  // The guest's files are read by now, or never will be.
  receiver_.reset();
  folder_.reset();
}

// The cause goes to this side's event, while told is what the guest hears; a failure of the host's
// own reaches the guest as a plain closing.
void HostSession::fail(EndCause cause, const std::string& detail, EndReason told) {
  if (state_ == State::Ended) return;
  if (guest_) guest_->send(End{told});
  finish();
  events_.duelEnded(EndedBy(cause, detail));
}

void HostSession::refuse(tk::PeerId peer, Refusal reason) {
  network_.send(peer, Encode(Refused{reason}));
  network_.close(peer);
  // The caller's Newcomer reference is dead after this, so greet() returns at once.
  newcomers_.erase(peer);
  events_.guestRefused(reason);
}

void HostSession::accepted(tk::PeerId peer) {
  // One guest per duel: later ones are told at once.
  if (state_ != State::Waiting) {
    network_.send(peer, Encode(Refused{Refusal::Busy}));
    network_.close(peer);
    return;
  }
  // A fifth waiting connection is closed without an answer. A place frees when one joins, is
  // turned away, closes or runs out of time.
  if (newcomers_.size() >= MaxWaitingPeers) {
    network_.close(peer);
    return;
  }
  newcomers_.emplace(peer, Newcomer{FrameReader(), network_.now() + HelloMs});
  schedule();
}

void HostSession::connected(tk::PeerId) {}

void HostSession::greet(tk::PeerId peer, Newcomer& newcomer) {
  // Nothing but a Hello is kept from a peer that has not given the code, so a
  // stranger cannot make the host hold a large frame.
  const auto type = newcomer.reader.frontType();
  if (type && *type != MessageType::Hello) {
    network_.close(peer);
    newcomers_.erase(peer);
    return;
  }
  std::optional<Frame> frame;
  std::optional<Message> message;
  try {
    frame = newcomer.reader.next();
    // The Hello is not whole yet; the newcomer keeps waiting under its first deadline.
    if (!frame) return;
    message = Decode(*frame);
  } catch (const ProtocolError&) {
    message.reset();
  }
  const Hello* hello = message ? std::get_if<Hello>(&*message) : nullptr;
  // Whatever is not a guest of this game is dropped without a word.
  if (!hello) {
    network_.close(peer);
    newcomers_.erase(peer);
    return;
  }
  if (hello->version != ProtocolVersion) return refuse(peer, Refusal::Version);
  // During the pause even the right code is refused, and no try is counted.
  if (network_.now() < pausedUntil_) return refuse(peer, Refusal::Paused);
  // Several newcomers can wait at once, so another may have joined since this one was accepted.
  if (state_ != State::Waiting) return refuse(peer, Refusal::Busy);
  // Text that is no code reads as an empty optional, which equals no code.
  if (ReadInvitationCode(hello->code) != code_) {
    // The count is shared by all connections. A third wrong code at 60000 is still answered as
    // wrong, and those until 90000 as paused.
    if (++wrongCodes_ >= WrongCodesBeforePause) {
      wrongCodes_ = 0;
      pausedUntil_ = network_.now() + WrongCodePauseMs;
    }
    return refuse(peer, Refusal::WrongCode);
  }
  // What came after the Hello stays in the reader, for the guest's link.
  guest_.emplace(network_, peer, network_.now(), std::move(newcomer.reader));
  // Only after the reader has been moved out, as this destroys the newcomer.
  newcomers_.erase(peer);
  state_ = State::Joined;
  // Welcome comes first: until it arrives, the guest takes a hero's name for a fault.
  guest_->send(Welcome{});
  if (!heroName_.empty() && heroName_.size() <= MaxNameBytes) guest_->send(HeroName{heroName_});
  events_.guestJoined();
}

void HostSession::take(const Message& m) {
  if (std::holds_alternative<Ping>(m)) return;
  if (const auto* end = std::get_if<End>(&m)) {
    finish();
    events_.duelEnded(EndedBy(end->reason == EndReason::Fault ? EndCause::PeerFault : EndCause::PeerClosed));
    return;
  }
  if (CharacterReceiver::IsFolderMessage(m)) {
    // The state stays Joined until the last part has come, so the owner cannot accept half a
    // folder, and a second one is a fault until a refusal.
    if (state_ != State::Joined) throw ProtocolError("персонаж не к месту");
    if (receiver_->take(m)) {
      state_ = State::CharacterArrived;
      events_.characterArrived(receiver_->name(), folder_->data());
    }
    return;
  }
  if (const auto* click = std::get_if<Click>(&m)) {
    if (state_ != State::Battle) throw ProtocolError("нажатие до начала боя");
    const auto& allowed = settings_.guestButtons;
    // A button outside the owner's list ends the duel instead of being ignored.
    if (std::find(allowed.begin(), allowed.end(), click->button) == allowed.end())
      throw ProtocolError("нажата чужая кнопка " + click->button);
    events_.guestClicked(click->button);
    return;
  }
  throw ProtocolError(std::string("сообщение ") + TypeName(TypeOf(m)) + " не к месту");
}

void HostSession::received(tk::PeerId peer, std::string_view bytes) {
  if (state_ == State::Ended) return;
  if (auto it = newcomers_.find(peer); it != newcomers_.end()) {
    try {
      it->second.reader.feed(bytes);
    } catch (const ProtocolError&) {
      network_.close(peer);
      newcomers_.erase(it);
      return;
    }
    // This may erase the newcomer, so the iterator is not used again; whether the peer became the
    // guest is read from guest_.
    greet(peer, it->second);
    // A greeted guest may have sent more behind its Hello.
    if (!guest_ || guest_->peer() != peer) return schedule();
    // These bytes are already in the reader that moved into the link; feeding them again would
    // take them twice.
    bytes = {};
  } else if (!guest_ || guest_->peer() != peer) {
    return;
  }
  try {
    if (!bytes.empty()) guest_->feed(bytes);
    // Each event may end the duel; nothing after that is taken.
    while (state_ != State::Ended) {
      std::optional<Message> m = guest_->next();
      if (!m) break;
      take(*m);
    }
  } catch (const ProtocolError& e) {
    return fail(EndCause::Fault, e.what(), EndReason::Fault);
  } catch (const std::exception& e) {
    return fail(EndCause::Failed, e.what(), EndReason::Closed);
  }
  schedule();
}

void HostSession::closed(tk::PeerId peer, tk::CloseCause, const std::string&) {
  // A newcomer that leaves ends nothing and raises no event.
  if (newcomers_.erase(peer)) return schedule();
  if (!guest_ || guest_->peer() != peer || state_ == State::Ended) return;
  fail(EndCause::Dropped, {}, EndReason::Closed);
}

void HostSession::woke() {
  if (state_ == State::Ended) return;
  const tk::Millis now = network_.now();
  for (auto it = newcomers_.begin(); it != newcomers_.end();) {
    if (now >= it->second.deadline) {
      network_.close(it->first);
      it = newcomers_.erase(it);
    } else {
      ++it;
    }
  }
  if (guest_ && guest_->keepAlive(now)) return fail(EndCause::Dropped, {}, EndReason::Closed);
  schedule();
}

void HostSession::schedule() {
  if (state_ == State::Ended) return;
  std::optional<tk::Millis> when;
  const auto earliest = [&](tk::Millis t) { when = when ? std::min(*when, t) : t; };
  for (const auto& [peer, newcomer] : newcomers_) earliest(newcomer.deadline);
  if (guest_) earliest(guest_->deadline());
  // With neither newcomers nor a guest no timer is set. Newcomers due at 7000 and 6200 and a guest
  // at 6500 give 6200.
  if (when) network_.wakeAt(*when);
}

}  // namespace velloran::net
