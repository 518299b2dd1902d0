// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/guest_session.h"

#include <algorithm>

#include "net/bounds.h"
#include "toolkit/error.h"

namespace velloran::net {
namespace {

// Drives the guest's end of a duel from the network service's callbacks. Once connected it sends
// the greeting; received bytes go through the link, and take() accepts each whole message only in
// the states where it belongs, passing it on to the events or the mirror. A message out of place
// is thrown as ProtocolError and ends the duel in received(). One timer serves both phases:
// giveUpAt_ until the host has answered the greeting, the link's own deadline after that. Ended is
// final.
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

}  // namespace

GuestSession::GuestSession(tk::Network& network, GuestEvents& events, MirrorSink& mirror, DuelAddress address,
                           const std::string& typedCode)
    : network_(network), events_(events), mirror_(mirror), address_(std::move(address)) {
  // A typing slip is told at once, and costs none of the host's tries.
  const auto code = ReadInvitationCode(typedCode);
  if (!code)
    throw tk::Error("Код приглашения — четыре слова, например: \"" + ShownCode(InvitationCode{{0, 1, 2, 3}}) + "\".");
  // The host is sent the code as ShownCode writes it, not as it was typed.
  code_ = ShownCode(*code);
  // The listener and the time limit are in place before the attempt starts, so its outcome finds
  // both ready.
  network_.setListener(this);
  giveUpAt_ = network_.now() + ConnectMs;
  peer_ = network_.connect(address_.host, address_.port);
  schedule();
}

// This closes without telling the host; end() is the call that sends a farewell.
GuestSession::~GuestSession() {
  network_.setListener(nullptr);
  if (state_ != State::Ended) finish();
}

void GuestSession::sendCharacter(const DuelCharacter& character) {
  if (state_ != State::Joined) throw tk::Error("Персонажа сейчас нельзя отправить");
  // Encoded whole first: a field beyond its bound stops here, before any part goes.
  std::vector<std::string> frames;
  for (const Message& m : CharacterMessages(character)) {
    // Encode reports a field beyond its bound as std::logic_error. The state is still Joined then,
    // so another character can be sent.
    try {
      frames.push_back(Encode(m));
    } catch (const std::logic_error&) {
      throw tk::Error("Персонаж \"" + character.name + "\" не помещается в сообщение");
    }
  }
  for (const std::string& frame : frames) link_->sendFrame(frame);
  state_ = State::CharacterSent;
  schedule();
}

// A click at the wrong time is dropped here, because the host treats one outside the battle as a
// fault and ends the duel.
void GuestSession::click(const std::string& button) {
  if (state_ != State::Battle || !IsControlName(button)) return;
  link_->send(Click{button});
  schedule();
}

void GuestSession::end() {
  if (state_ == State::Ended) return;
  if (link_) link_->send(End{EndReason::Closed});
  finish();
}

// The state changes first, so a callback set off by the closing finds the session ended. Before
// the connection stands there is no link, and the bare attempt is closed instead.
void GuestSession::finish() {
  state_ = State::Ended;
  if (link_)
    link_->close();
  else if (peer_)
    network_.close(peer_);
}

// With tell set, the host gets an End before the link closes. It is set for trouble met while
// handling the host's bytes, and not when the host refused, closed, fell silent or speaks another
// version.
void GuestSession::fail(EndCause cause, const std::string& detail, bool tell) {
  if (state_ == State::Ended) return;
  if (tell && link_) link_->send(End{EndReason::Fault});
  finish();
  events_.duelEnded(EndedBy(cause, detail));
}

void GuestSession::accepted(tk::PeerId peer) { network_.close(peer); }

void GuestSession::connected(tk::PeerId peer) {
  if (peer != peer_ || state_ != State::Connecting) return;
  link_.emplace(network_, peer, network_.now());
  state_ = State::Greeting;
  // The host must answer within the time a newcomer has to greet.
  giveUpAt_ = network_.now() + HelloMs;
  Hello hello;
  hello.code = code_;
  link_->send(hello);
  schedule();
}

void GuestSession::take(const Message& m) {
  if (std::holds_alternative<Ping>(m)) return;
  if (state_ == State::Greeting) {
    if (const auto* welcome = std::get_if<Welcome>(&m)) {
      if (welcome->version != ProtocolVersion) return fail(EndCause::Refused, RefusalText(Refusal::Version), false);
      // The state moves before the event is raised, here and below, so a handler may call
      // sendCharacter() straight from joined() or characterRefused().
      state_ = State::Joined;
      events_.joined();
      return;
    }
    if (const auto* refused = std::get_if<Refused>(&m))
      return fail(EndCause::Refused, RefusalText(refused->reason), false);
    throw ProtocolError("ответ не на приглашение");
  }
  if (const auto* end = std::get_if<End>(&m)) {
    const EndCause cause = end->reason == EndReason::BattleOver ? EndCause::BattleOver
                           : end->reason == EndReason::Fault    ? EndCause::PeerFault
                                                                : EndCause::PeerClosed;
    // The host has already said its End, so nothing is sent back.
    finish();
    events_.duelEnded(EndedBy(cause));
    return;
  }
  const bool beforeBattle =
      state_ == State::Joined || state_ == State::CharacterSent || state_ == State::CharacterAccepted;
  if (const auto* hero = std::get_if<HeroName>(&m)) {
    if (!beforeBattle) throw ProtocolError("имя героя не к месту");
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
    // The host may still take back its acceptance until the battle starts, so a refusal is valid
    // in both states.
    if (state_ != State::CharacterSent && state_ != State::CharacterAccepted)
      throw ProtocolError("ответ на персонажа не к месту");
    state_ = State::Joined;
    events_.characterRefused(refused->reason);
    return;
  }
  if (const auto* start = std::get_if<BattleStart>(&m)) {
    if (state_ != State::CharacterAccepted) throw ProtocolError("начало боя не к месту");
    state_ = State::Battle;
    events_.battleStarted(start->monsterBonus);
    return;
  }
  if (const auto* change = std::get_if<Change>(&m)) {
    if (state_ != State::Battle) throw ProtocolError("изменение окна до начала боя");
    return mirror_.apply(*change);
  }
  if (const auto* picture = std::get_if<Picture>(&m)) {
    if (state_ != State::Battle) throw ProtocolError("картинка до начала боя");
    return mirror_.apply(*picture);
  }
  throw ProtocolError(std::string("сообщение ") + TypeName(TypeOf(m)) + " не к месту");
}

void GuestSession::received(tk::PeerId peer, std::string_view bytes) {
  if (peer != peer_ || !link_ || state_ == State::Ended) return;
  try {
    link_->feed(bytes);
    // One delivery may hold several messages or a part of one. The state is looked at before each,
    // since the last may have ended the duel.
    while (state_ != State::Ended) {
      std::optional<Message> m = link_->next();
      if (!m) break;
      take(*m);
    }
  } catch (const ProtocolError& e) {
    return fail(EndCause::Fault, e.what(), true);
  } catch (const std::exception& e) {
    // Anything but a broken protocol counts as a failure on this side, though the host is told of
    // a fault either way.
    return fail(EndCause::Failed, e.what(), true);
  }
  schedule();
}

void GuestSession::closed(tk::PeerId peer, tk::CloseCause cause, const std::string& detail) {
  if (peer != peer_ || state_ == State::Ended) return;
  if (state_ == State::Connecting) return fail(EndCause::Unreachable, Reason(cause, detail), false);
  // A host that closes without a word before it took the code is no duel host.
  if (state_ == State::Greeting) return fail(EndCause::Unreachable, "соперник не ответил на приглашение", false);
  fail(EndCause::Dropped, {}, false);
}

void GuestSession::woke() {
  if (state_ == State::Ended) return;
  const tk::Millis now = network_.now();
  if (state_ == State::Connecting || state_ == State::Greeting) {
    // Connecting at 0 gives up at 10000; a connection made at 2000 moves the limit to 7000. A wake
    // before the limit only sets the timer again.
    if (now >= giveUpAt_) return fail(EndCause::Unreachable, "нет ответа", false);
  } else if (link_ && link_->keepAlive(now)) {
    return fail(EndCause::Dropped, {}, false);
  }
  schedule();
}

// The link's deadline can move with traffic, so the paths that send or receive come back here.
void GuestSession::schedule() {
  if (state_ == State::Ended) return;
  if (state_ == State::Connecting || state_ == State::Greeting)
    network_.wakeAt(giveUpAt_);
  else if (link_)
    network_.wakeAt(link_->deadline());
}

}  // namespace velloran::net
