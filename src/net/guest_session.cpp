// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/guest_session.h"

#include <algorithm>

#include "net/bounds.h"
#include "toolkit/error.h"

namespace velloran::net {
namespace {

// Runs the guest's side as a state machine driven by network callbacks and by calls from the game.
// Received bytes go through the link, and each whole message goes to take, which hands it to greet
// until the key exchange is done and to start and follow for the battle. What is allowed depends
// on state_, and a message that does not fit it throws; received turns the throw into fail, which
// closes everything and tells the game. After each step schedule sets the next wake-up, and woke
// checks the time limits.
std::string Reason(tk::CloseCause cause, const std::string& detail) {
  switch (cause) {
    case tk::CloseCause::Refused:
      return "по этому адресу никто не ждёт соперника";
    case tk::CloseCause::NotFound:
      return "адрес не найден";
    case tk::CloseCause::Unreachable:
      return "адрес недоступен";
    default:
      return detail;
  }
}

// Before the exchange is done: the host answers each step within its time,
// and nothing keeps the link alive meanwhile.
bool Greeting(GuestSession::State state) {
  return state == GuestSession::State::Greeting || state == GuestSession::State::Offered ||
         state == GuestSession::State::Proved;
}

bool Among(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The code check and the folder come before the listener is set. If either throws, the destructor
// does not run, and the network must not be left pointing at a session that was never finished.
GuestSession::GuestSession(tk::Network& network, GuestEvents& events, DuelAddress address, const std::string& typedCode,
                           Buttons buttons)
    : network_(network), events_(events), address_(std::move(address)), buttons_(std::move(buttons)) {
  // A typing slip is told at once, and costs none of the host's tries.
  const auto code = ReadInvitationCode(typedCode);
  if (!code)
    throw tk::Error("Код приглашения — четыре слова, например: \"" + ShownCode(InvitationCode{{0, 1, 2, 3}}) + "\".");
  code_ = *code;
  folder_.emplace();
  receiver_.emplace(folder_->charactersRoot());
  network_.setListener(this);
  giveUpAt_ = network_.now() + ConnectMs;
  peer_ = network_.connect(address_.host, address_.port);
  schedule();
}

// The listener goes first, so closing the link in finish calls nothing back into a session being
// destroyed.
GuestSession::~GuestSession() {
  network_.setListener(nullptr);
  if (state_ != State::Ended) finish();
}

void GuestSession::sendCharacter(const DuelCharacter& character) {
  if (state_ != State::Joined) throw tk::Error("Персонажа сейчас нельзя отправить");
  // Encoded whole first: a field beyond its bound stops here, before any part goes.
  const std::vector<std::string> frames = EncodeCharacter(character);
  for (const std::string& frame : frames) link_->sendFrame(frame);
  state_ = State::CharacterSent;
  schedule();
}

// Ignored unless a hero is waiting. The state goes back to CharacterAccepted, the only one in
// which take lets folder messages in, and the emptied receiver can then start on another hero.
void GuestSession::refuseHero(const std::string& reason) {
  if (state_ != State::HeroArrived) return;
  receiver_->reset();
  state_ = State::CharacterAccepted;
  link_->send(CharacterRefused{reason});
  schedule();
}

void GuestSession::acceptDuel() {
  if (state_ != State::HeroArrived) throw tk::Error("Соперник ещё не выбрал героя.");
  state_ = State::Accepted;
  link_->send(Revealed{secret_});
  schedule();
}

// Nothing runs here: the click waits in pending_ until the host sends it back as an Action. A
// click outside the battle, on a button not the guest's, or beyond MaxUnconfirmed waiting ones is
// dropped silently.
void GuestSession::click(const std::string& button) {
  if (state_ != State::Battle || !Among(buttons_.guest, button) || pending_.size() >= MaxUnconfirmed) return;
  pending_.push_back(button);
  link_->send(Click{button});
  schedule();
}

void GuestSession::end() {
  if (state_ == State::Ended) return;
  // Once the battle is settled there is no leaving to report, so the link just closes.
  if (link_ && state_ != State::Settled) link_->send(End{EndReason::Closed});
  finish();
}

// The state changes first, so a callback during the closing finds Ended and returns. Before a link
// exists only the bare connection is closed. The receiver goes before the folder it writes into.
void GuestSession::finish() {
  state_ = State::Ended;
  if (link_)
    link_->close();
  else if (peer_)
    network_.close(peer_);
  receiver_.reset();
  folder_.reset();
}

// Only the first failure counts. The End message must go before finish closes the link, and the
// game hears of it last, when the folder is already gone.
void GuestSession::fail(EndCause cause, const std::string& detail, bool tell) {
  if (state_ == State::Ended) return;
  if (tell && link_) link_->send(End{EndReason::Fault});
  finish();
  events_.duelEnded(EndedBy(cause, detail));
}

// The guest only calls out, so a connection coming in is closed.
void GuestSession::accepted(tk::PeerId peer) { network_.close(peer); }

void GuestSession::connected(tk::PeerId peer) {
  if (peer != peer_ || state_ != State::Connecting) return;
  link_.emplace(network_, peer, network_.now());
  state_ = State::Greeting;
  // The limit is for one step: greet sets it anew after the Welcome and after the host's key
  // answer.
  giveUpAt_ = network_.now() + WelcomeMs;
  // No code: it opens the channel, and never crosses the wire.
  hello_ = Encode(Hello{});
  link_->sendFrame(hello_);
  schedule();
}

void GuestSession::start(const BattleStart& m) {
  if (state_ != State::Accepted || !hostSecret_) throw ProtocolError("начало боя не к месту");
  state_ = State::Battle;
  // CombinedSeed takes the host's secret first on both sides. hostSecret_ is set only after it
  // matched the commitment.
  const BattleDigest mine = events_.battleStarted(CombinedSeed(*hostSecret_, secret_));
  if (mine != m.digest) return fail(EndCause::Diverged, "с самого начала", true);
  // Number 0 stands for the starting state; the clicks count from 1.
  link_->send(Confirmed{0, mine});
}

void GuestSession::follow(const Action& m) {
  // Numbers run without gaps or repeats: after click 1 only 2 is taken, and a 3 or a second 1 ends
  // the duel.
  if (m.sequence != expected_) throw ProtocolError("ход " + std::to_string(m.sequence) + " не по порядку");
  // With clicks A and B waiting, the host may send A, one of the hero's buttons, then B: the
  // hero's leaves the queue alone. B before A throws.
  if (Among(buttons_.guest, m.button)) {
    // This player's own clicks come back in the order they went, none added.
    if (pending_.empty() || pending_.front() != m.button)
      throw ProtocolError("наше нажатие " + m.button + " не по порядку");
    pending_.pop_front();
  } else if (!Among(buttons_.hero, m.button)) {
    throw ProtocolError("нажата чужая кнопка " + m.button);
  }
  ++expected_;
  const GuestEvents::Outcome after = events_.actionArrived(m.button);
  if (after.digest != m.digest) return fail(EndCause::Diverged, "после хода " + std::to_string(m.sequence), true);
  link_->send(Confirmed{m.sequence, after.digest});
  // The last click is confirmed before the state changes. From here take accepts only Ping and
  // End.
  if (after.decided) {
    state_ = State::Settled;
    events_.battleSettled();
  }
}

// The exchange, a step for each of the host's answers; the host may refuse
// at any of them, in the clear.
void GuestSession::greet(const Message& m) {
  if (const auto* refused = std::get_if<Refused>(&m)) {
    // A refusal belongs to the part in the clear; on a secure link it is a fault.
    if (link_->secure()) throw ProtocolError("отказ не к месту");
    return fail(EndCause::Refused, RefusalText(refused->reason), false);
  }
  const auto* welcome = std::get_if<Welcome>(&m);
  if (state_ == State::Greeting && welcome) {
    if (welcome->version != ProtocolVersion) return fail(EndCause::Refused, RefusalText(Refusal::Version), false);
    // Encoded again from the parsed message, so Encode must give the very bytes the host bound, or
    // the comparison after the answer fails.
    welcome_ = Encode(m);
    exchange_ = std::make_unique<GuestExchange>(code_, hello_);
    state_ = State::Offered;
    giveUpAt_ = network_.now() + WelcomeMs;
    link_->send(KeyOffer{exchange_->offer()});
    return;
  }
  const auto* answer = std::get_if<KeyAnswer>(&m);
  if (state_ == State::Offered && answer) {
    GuestExchange::Answered answered = exchange_->takeAnswer(answer->bytes);
    // The answer binds the Welcome it follows, so nothing on the path changed that.
    if (exchange_->hostData() != welcome_) throw ProtocolError("ответ на обмен ключами не от этого приглашения");
    // The host says nothing more in the clear before it has the proof.
    if (link_->pending() > 0) throw ProtocolError("лишнее сообщение после обмена ключами");
    state_ = State::Proved;
    giveUpAt_ = network_.now() + WelcomeMs;
    link_->send(KeyProof{answered.proof});
    link_->awaitChannel(answered.keys);
    return;
  }
  const auto* proof = std::get_if<KeyProof>(&m);
  if (state_ == State::Proved && link_->secure() && proof) {
    exchange_->confirm(proof->bytes);
    exchange_.reset();
    state_ = State::Joined;
    // The state is already Joined and the commitment sent when joined() runs, so the game may call
    // sendCharacter from inside it.
    link_->send(Committed{commitment_});
    events_.joined();
    return;
  }
  throw ProtocolError(std::string("ответ не на приглашение: ") + TypeName(TypeOf(m)));
}

void GuestSession::take(const Message& m) {
  if (std::holds_alternative<Ping>(m)) return;
  if (Greeting(state_)) return greet(m);
  if (const auto* end = std::get_if<End>(&m)) {
    // The host's word alone does not end the battle: this game must have found it decided too.
    if (end->reason == EndReason::BattleOver && state_ != State::Settled)
      throw ProtocolError("конец боя, который здесь не решён");
    const EndCause cause = end->reason == EndReason::BattleOver ? EndCause::BattleOver
                           : end->reason == EndReason::Fault    ? EndCause::PeerFault
                                                                : EndCause::PeerClosed;
    finish();
    events_.duelEnded(EndedBy(cause));
    return;
  }
  if (state_ == State::Settled) throw ProtocolError(std::string("сообщение ") + TypeName(TypeOf(m)) + " после боя");
  const bool beforeBattle = state_ == State::Joined || state_ == State::CharacterSent ||
                            state_ == State::CharacterAccepted || state_ == State::HeroArrived ||
                            state_ == State::Accepted;
  if (const auto* committed = std::get_if<Committed>(&m)) {
    // One commitment for the whole duel: a second cannot replace the first.
    if (!beforeBattle || hostCommitment_) throw ProtocolError("обязательство не к месту");
    if (committed->commitment == commitment_) throw ProtocolError("соперник повторил наше обязательство");
    hostCommitment_ = committed->commitment;
    return;
  }
  if (const auto* hero = std::get_if<HeroName>(&m)) {
    if (state_ != State::Joined && state_ != State::CharacterSent && state_ != State::CharacterAccepted)
      throw ProtocolError("имя героя не к месту");
    events_.heroNamed(hero->name);
    return;
  }
  if (std::holds_alternative<CharacterAccepted>(m)) {
    if (state_ != State::CharacterSent) throw ProtocolError("ответ на персонажа не к месту");
    state_ = State::CharacterAccepted;
    events_.characterAccepted();
    return;
  }
  if (const auto* refused = std::get_if<CharacterRefused>(&m)) {
    if (state_ != State::CharacterSent) throw ProtocolError("ответ на персонажа не к месту");
    // Back to Joined, the state sendCharacter asks for, so another character can be sent.
    state_ = State::Joined;
    events_.characterRefused(refused->reason);
    return;
  }
  if (CharacterReceiver::IsFolderMessage(m)) {
    if (state_ != State::CharacterAccepted) throw ProtocolError("герой не к месту");
    // False until the last folder message. The state then changes before the event, so the game
    // may answer with refuseHero or acceptDuel from inside it.
    if (receiver_->take(m)) {
      state_ = State::HeroArrived;
      events_.heroArrived(receiver_->name(), folder_->data());
    }
    return;
  }
  if (const auto* revealed = std::get_if<Revealed>(&m)) {
    // Taken once, only after this player accepted, and only with a commitment to check it against.
    if (state_ != State::Accepted || !hostCommitment_ || hostSecret_) throw ProtocolError("секрет не к месту");
    CheckRevealed(Role::Host, revealed->secret, *hostCommitment_);
    hostSecret_ = revealed->secret;
    return;
  }
  if (const auto* battle = std::get_if<BattleStart>(&m)) return start(*battle);
  if (const auto* action = std::get_if<Action>(&m)) {
    if (state_ != State::Battle) throw ProtocolError("ход до начала боя");
    return follow(*action);
  }
  throw ProtocolError(std::string("сообщение ") + TypeName(TypeOf(m)) + " не к месту");
}

void GuestSession::received(tk::PeerId peer, std::string_view bytes) {
  if (peer != peer_ || !link_ || state_ == State::Ended) return;
  try {
    link_->feed(bytes);
    // One delivery may hold several messages or only part of one, so it loops until the link has
    // no whole message left. A message that ends the session stops it too.
    while (state_ != State::Ended) {
      std::optional<Message> m = link_->next();
      if (!m) break;
      take(*m);
    }
  } catch (const ChannelError& e) {
    return fail(EndCause::Tampered, e.what(), true);
  } catch (const ExchangeError&) {
    return fail(EndCause::Tampered, "соперник не подтвердил код приглашения", true);
  } catch (const ProtocolError& e) {
    return fail(EndCause::Fault, e.what(), true);
  } catch (const std::exception& e) {
    // Other exceptions, those from the game's event handlers among them, end the duel as Failed,
    // not as the host's fault.
    return fail(EndCause::Failed, e.what(), true);
  }
  schedule();
}

void GuestSession::closed(tk::PeerId peer, tk::CloseCause cause, const std::string& detail) {
  if (peer != peer_ || state_ == State::Ended) return;
  // The network's own cause is shown only while connecting. No case here sends an End, since the
  // connection is already closed.
  if (state_ == State::Connecting) return fail(EndCause::Unreachable, Reason(cause, detail), false);
  // A host that closes without a word before the exchange is done is no duel host.
  if (Greeting(state_)) return fail(EndCause::Unreachable, "соперник не ответил на приглашение", false);
  fail(EndCause::Dropped, {}, false);
}

void GuestSession::woke() {
  if (state_ == State::Ended) return;
  const tk::Millis now = network_.now();
  if (state_ == State::Connecting || Greeting(state_)) {
    // A wake-up before the limit does no harm: it falls through to schedule, which sets it again.
    if (now >= giveUpAt_) return fail(EndCause::Unreachable, "нет ответа", false);
  } else if (link_) {
    switch (link_->keepAlive(now)) {
      case Link::Health::Silent:
        return fail(EndCause::Dropped, {}, false);
      case Link::Health::Slow:
        // Unlike a silent host, one with a slow frame is told before the link closes.
        return fail(EndCause::Dropped, SlowFrameText(), true);
      case Link::Health::Alive:
        break;
    }
  }
  schedule();
}

// Until the exchange is done the wake-up follows giveUpAt_, afterwards the link's own deadline.
// Code that moves either must come back here, or woke runs at the old time.
void GuestSession::schedule() {
  if (state_ == State::Ended) return;
  if (state_ == State::Connecting || Greeting(state_))
    network_.wakeAt(giveUpAt_);
  else if (link_)
    network_.wakeAt(link_->deadline());
}

}  // namespace velloran::net
