// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/host_session.h"

#include <algorithm>

#include "net/bounds.h"
#include "toolkit/error.h"

namespace velloran::net {
namespace {

// The Welcome every guest of this version is sent, bound into the exchange.
const std::string& WelcomeFrame() {
  static const std::string frame = Encode(Welcome{});
  return frame;
}

}  // namespace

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
  if (state_ != State::CharacterArrived) return;
  receiver_->reset();
  state_ = State::Joined;
  guest_->send(CharacterRefused{reason});
  schedule();
}

void HostSession::sendHero(const DuelCharacter& hero) {
  if (state_ != State::CharacterAccepted) throw tk::Error("Соперник ещё не прислал своего персонажа.");
  // Encoded whole first: a field beyond its bound stops here, before any part goes.
  const std::vector<std::string> frames = EncodeCharacter(hero);
  for (const std::string& frame : frames) guest_->sendFrame(frame);
  state_ = State::HeroSent;
  schedule();
}

Seed HostSession::seed() const {
  if (!guestSecret_) throw tk::Error("Соперник ещё не принял бой.");
  return CombinedSeed(secret_, *guestSecret_);
}

void HostSession::startBattle(const BattleDigest& digest) {
  if (state_ != State::Accepted) throw tk::Error("Соперник ещё не принял бой.");
  state_ = State::Battle;
  guest_->send(Revealed{secret_});
  guest_->send(BattleStart{digest});
  unconfirmed_.emplace_back(0, digest);
  schedule();
}

void HostSession::played(const std::string& button, const BattleDigest& after, bool decided) {
  if (state_ != State::Battle || decidedBy_) return;
  const std::uint32_t sequence = next_++;
  guest_->send(Action{sequence, button, after});
  unconfirmed_.emplace_back(sequence, after);
  if (decided) decidedBy_ = sequence;
  if (unconfirmed_.size() > MaxUnconfirmed)
    return fail(EndCause::Fault, "соперник не подтверждает ходы", EndReason::Fault);
  schedule();
}

void HostSession::end(EndReason reason) {
  if (state_ == State::Ended) return;
  if (guest_) guest_->send(End{reason});
  finish();
}

void HostSession::finish() {
  state_ = State::Ended;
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

void HostSession::drop(tk::PeerId peer) {
  network_.close(peer);
  newcomers_.erase(peer);
}

void HostSession::refuse(tk::PeerId peer, Refusal reason) {
  network_.send(peer, Encode(Refused{reason}));
  drop(peer);
  events_.guestRefused(reason);
}

void HostSession::accepted(tk::PeerId peer) {
  // One guest per duel: later ones are told at once.
  if (state_ != State::Waiting) {
    network_.send(peer, Encode(Refused{Refusal::Busy}));
    network_.close(peer);
    return;
  }
  admit(peer);
  schedule();
}

void HostSession::admit(tk::PeerId peer) {
  const std::string address = network_.peerAddress(peer);
  // A crowd of silent newcomers keeps nobody out: the oldest of the same
  // address, else the oldest of all, makes room for the new one.
  std::size_t fromThere = 0;
  auto oldestThere = newcomers_.end(), oldest = newcomers_.end();
  for (auto it = newcomers_.begin(); it != newcomers_.end(); ++it) {
    if (oldest == newcomers_.end() || it->second.order < oldest->second.order) oldest = it;
    if (it->second.address != address) continue;
    ++fromThere;
    if (oldestThere == newcomers_.end() || it->second.order < oldestThere->second.order) oldestThere = it;
  }
  if (fromThere >= MaxWaitingPerAddress)
    drop(oldestThere->first);
  else if (newcomers_.size() >= MaxWaitingPeers)
    drop(oldest->first);
  Newcomer newcomer;
  newcomer.deadline = network_.now() + HelloMs;
  newcomer.address = address;
  newcomer.order = arrivals_++;
  newcomers_.emplace(peer, std::move(newcomer));
}

void HostSession::connected(tk::PeerId) {}

bool HostSession::paused(const std::string& address) {
  const tk::Millis now = network_.now();
  auto it = addresses_.find(address);
  if (it == addresses_.end() || it->second.pausedUntil == 0) return false;
  if (now < it->second.pausedUntil) return true;
  addresses_.erase(it);
  return false;
}

void HostSession::countWrongCode(const std::string& address) {
  const tk::Millis now = network_.now();
  auto it = addresses_.find(address);
  if (it == addresses_.end()) {
    // The table of addresses is bounded: the one not seen longest goes.
    if (addresses_.size() >= MaxCountedAddresses)
      addresses_.erase(std::min_element(addresses_.begin(), addresses_.end(), [](const auto& a, const auto& b) {
        return a.second.lastSeen < b.second.lastSeen;
      }));
    it = addresses_.emplace(address, Address{}).first;
  }
  it->second.lastSeen = now;
  if (++it->second.wrongCodes >= WrongCodesBeforePause) it->second.pausedUntil = now + WrongCodePauseMs;
}

void HostSession::greet(tk::PeerId peer) {
  // Each newcomer's frames, one step of the exchange after the other; a step
  // may drop it or make it the guest.
  for (auto it = newcomers_.find(peer); it != newcomers_.end(); it = newcomers_.find(peer)) {
    Newcomer& newcomer = it->second;
    // Nothing but the frame a step owes is kept from a peer that has not
    // proved the code, so a stranger cannot make the host hold a large frame.
    const auto type = newcomer.reader.frontType();
    if (!type) return;
    if (*type != newcomer.owes) return drop(peer);
    std::optional<Frame> frame;
    std::optional<Message> message;
    try {
      frame = newcomer.reader.next();
      if (!frame) return;
      message = Decode(*frame);
    } catch (const ProtocolError&) {
      // Whatever is not a guest of this game is dropped without a word.
      return drop(peer);
    }
    if (const auto* hello = std::get_if<Hello>(&*message))
      welcome(peer, newcomer, *frame, *hello);
    else if (const auto* offer = std::get_if<KeyOffer>(&*message))
      answer(peer, newcomer, *offer);
    else
      return prove(peer, newcomer, std::get<KeyProof>(*message));
  }
}

void HostSession::welcome(tk::PeerId peer, Newcomer& newcomer, const Frame& frame, const Hello& hello) {
  // Another version's Hello may hold a code in the clear: it is neither read nor kept.
  if (hello.version != ProtocolVersion) return refuse(peer, Refusal::Version);
  if (!hello.code.empty()) return drop(peer);
  if (state_ != State::Waiting) return refuse(peer, Refusal::Busy);
  if (paused(newcomer.address)) return refuse(peer, Refusal::Paused);
  newcomer.hello = EncodeFrame(frame.type, frame.payload);
  newcomer.exchange = std::make_unique<HostExchange>(code_, WelcomeFrame());
  newcomer.owes = MessageType::KeyOffer;
  newcomer.deadline = network_.now() + HelloMs;
  network_.send(peer, WelcomeFrame());
}

void HostSession::answer(tk::PeerId peer, Newcomer& newcomer, const KeyOffer& offer) {
  std::string answer;
  try {
    answer = newcomer.exchange->takeOffer(offer.bytes);
  } catch (const ProtocolError&) {
    return drop(peer);
  }
  // The offer binds the Hello it follows, so nothing on the path changed that.
  if (newcomer.exchange->guestData() != newcomer.hello) return drop(peer);
  newcomer.owes = MessageType::KeyProof;
  newcomer.deadline = network_.now() + HelloMs;
  network_.send(peer, Encode(KeyAnswer{answer}));
}

void HostSession::prove(tk::PeerId peer, Newcomer& newcomer, const KeyProof& proof) {
  if (state_ != State::Waiting) return refuse(peer, Refusal::Busy);
  // The code is checked here and nowhere else: the guest's proof holds only
  // if its exchange was keyed by the same code.
  std::optional<HostExchange::Confirmed> confirmed;
  try {
    confirmed = newcomer.exchange->takeProof(proof.bytes);
  } catch (const ExchangeError&) {
  }
  if (paused(newcomer.address)) return refuse(peer, Refusal::Paused);
  if (!confirmed) {
    countWrongCode(newcomer.address);
    return refuse(peer, Refusal::WrongCode);
  }
  // The guest sends nothing more until the host has proved the code too.
  if (newcomer.reader.pending() > 0) return drop(peer);
  guest_.emplace(network_, peer, network_.now(), confirmed->keys);
  newcomers_.erase(peer);
  state_ = State::Joined;
  guest_->send(KeyProof{confirmed->proof});
  guest_->send(Committed{commitment_});
  if (!heroName_.empty() && heroName_.size() <= MaxNameBytes) guest_->send(HeroName{heroName_});
  events_.guestJoined();
}

void HostSession::confirm(const Confirmed& m) {
  if (unconfirmed_.empty() || unconfirmed_.front().first != m.sequence)
    throw ProtocolError("подтверждение хода " + std::to_string(m.sequence) + " не по порядку");
  const bool same = unconfirmed_.front().second == m.digest;
  unconfirmed_.pop_front();
  if (!same) return fail(EndCause::Diverged, "после хода " + std::to_string(m.sequence), EndReason::Fault);
  if (decidedBy_ && *decidedBy_ == m.sequence) {
    guest_->send(End{EndReason::BattleOver});
    finish();
    events_.battleSettled();
  }
}

void HostSession::take(const Message& m) {
  if (std::holds_alternative<Ping>(m)) return;
  if (const auto* end = std::get_if<End>(&m)) {
    // The host's game says when the battle is over, never the guest.
    if (end->reason == EndReason::BattleOver) throw ProtocolError("конец боя, который здесь не решён");
    finish();
    events_.duelEnded(EndedBy(end->reason == EndReason::Fault ? EndCause::PeerFault : EndCause::PeerClosed));
    return;
  }
  const bool beforeBattle = state_ == State::Joined || state_ == State::CharacterArrived ||
                            state_ == State::CharacterAccepted || state_ == State::HeroSent;
  if (const auto* committed = std::get_if<Committed>(&m)) {
    if (!beforeBattle || guestCommitment_) throw ProtocolError("обязательство не к месту");
    // An echo of the host's own would let the guest's secret be the host's.
    if (committed->commitment == commitment_) throw ProtocolError("соперник повторил наше обязательство");
    guestCommitment_ = committed->commitment;
    return;
  }
  if (CharacterReceiver::IsFolderMessage(m)) {
    if (state_ != State::Joined) throw ProtocolError("персонаж не к месту");
    if (receiver_->take(m)) {
      state_ = State::CharacterArrived;
      events_.characterArrived(receiver_->name(), folder_->data());
    }
    return;
  }
  if (const auto* refused = std::get_if<CharacterRefused>(&m)) {
    if (state_ != State::HeroSent) throw ProtocolError("ответ на героя не к месту");
    state_ = State::CharacterAccepted;
    events_.heroRefused(refused->reason);
    return;
  }
  if (const auto* revealed = std::get_if<Revealed>(&m)) {
    if (state_ != State::HeroSent || !guestCommitment_) throw ProtocolError("секрет не к месту");
    CheckRevealed(Role::Guest, revealed->secret, *guestCommitment_);
    guestSecret_ = revealed->secret;
    state_ = State::Accepted;
    events_.guestAccepted();
    return;
  }
  if (const auto* click = std::get_if<Click>(&m)) {
    if (state_ != State::Battle) throw ProtocolError("нажатие до начала боя");
    const auto& allowed = settings_.guestButtons;
    if (std::find(allowed.begin(), allowed.end(), click->button) == allowed.end())
      throw ProtocolError("нажата чужая кнопка " + click->button);
    // A click that crossed the battle's end on its way changes nothing.
    if (!decidedBy_) events_.guestClicked(click->button);
    return;
  }
  if (const auto* confirmed = std::get_if<Confirmed>(&m)) {
    if (state_ != State::Battle) throw ProtocolError("подтверждение до начала боя");
    return confirm(*confirmed);
  }
  throw ProtocolError(std::string("сообщение ") + TypeName(TypeOf(m)) + " не к месту");
}

void HostSession::received(tk::PeerId peer, std::string_view bytes) {
  if (state_ == State::Ended) return;
  if (auto it = newcomers_.find(peer); it != newcomers_.end()) {
    try {
      it->second.reader.feed(bytes);
    } catch (const ProtocolError&) {
      return drop(peer);
    }
    greet(peer);
    return schedule();
  }
  if (!guest_ || guest_->peer() != peer) return;
  try {
    guest_->feed(bytes);
    // Each event may end the duel; nothing after that is taken.
    while (state_ != State::Ended) {
      std::optional<Message> m = guest_->next();
      if (!m) break;
      take(*m);
    }
  } catch (const ChannelError& e) {
    return fail(EndCause::Tampered, e.what(), EndReason::Fault);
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
  if (guest_) {
    switch (guest_->keepAlive(now)) {
      case Link::Health::Silent:
        return fail(EndCause::Dropped, {}, EndReason::Closed);
      case Link::Health::Slow:
        return fail(EndCause::Dropped, SlowFrameText(), EndReason::Fault);
      case Link::Health::Alive:
        break;
    }
  }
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
