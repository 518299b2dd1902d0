// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/link.h"

#include <algorithm>
#include <utility>

#include "net/bounds.h"

namespace velloran::net {

// Carries frames to and from one peer, sealed by a channel once keys are given, and words the ends
// and refusals of a duel for the player. Outgoing messages pass through send into sendFrame.
// Incoming bytes enter through feed, after which next is called until it returns nothing. The
// times noted on the way drive keepAlive, and deadline tells the owner when to call it again.
DuelEnd EndedBy(EndCause cause, const std::string& detail) {
  // The full stop is added here, so a detail comes without one: "a" and "b" give "a: b.".
  const auto with = [&](const std::string& text) { return detail.empty() ? text + "." : text + ": " + detail + "."; };
  switch (cause) {
    case EndCause::BattleOver:
      return {cause, "Бой окончен."};
    case EndCause::PeerClosed:
      return {cause, "Соперник вышел из боя."};
    case EndCause::Dropped:
      return {cause, with("Связь с соперником потеряна")};
    case EndCause::Fault:
      return {cause, with("Соперник прислал неверное сообщение, бой прерван")};
    case EndCause::Tampered:
      return {cause, with("Связь с соперником нарушена, бой прерван")};
    case EndCause::Diverged:
      return {cause, with("Бой у соперника пошёл не так, как здесь, и прерван")};
    case EndCause::PeerFault:
      return {cause, "Соперник не принял наше сообщение, бой прерван."};
    case EndCause::Refused:
      return {cause, detail};
    case EndCause::Unreachable:
      return {cause, with("Не удалось подключиться к сопернику")};
    case EndCause::Failed:
      return {cause, with("Сетевой бой прерван")};
  }
  return {cause, detail};
}

std::string RefusalText(Refusal reason) {
  switch (reason) {
    case Refusal::WrongCode:
      return "Неверный код приглашения.";
    case Refusal::Paused:
      return "Слишком много неверных кодов. Попробуйте через " + std::to_string(WrongCodePauseMs / 1000) + " секунд.";
    case Refusal::Busy:
      return "У этого боя уже есть соперник.";
    case Refusal::Version:
      return "У соперника другая версия игры.";
  }
  return "Соперник отказал в подключении.";
}

// Both times start at `now`, so a new link has its full silence period before it counts as lost.
Link::Link(tk::Network& network, tk::PeerId peer, tk::Millis now)
    : network_(network), peer_(peer), lastSent_(now), lastReceived_(now) {}

Link::Link(tk::Network& network, tk::PeerId peer, tk::Millis now, const ChannelKeys& keys) : Link(network, peer, now) {
  channel_.emplace(keys);
}

// Sending is sealed from this call on; only the reading side waits to see whether the peer's first
// bytes are sealed.
void Link::awaitChannel(const ChannelKeys& keys) {
  channel_.emplace(keys);
  sniffing_ = true;
}

void Link::send(const Message& message) { sendFrame(Encode(message)); }

void Link::sendFrame(std::string_view frame) {
  // After close a frame vanishes without an error, so a farewell such as End has to be sent first.
  if (!open_) return;
  const std::string sealed = channel_ ? channel_->seal(frame) : std::string(frame);
  sent_ += sealed.size();
  lastSent_ = network_.now();
  network_.send(peer_, sealed);
}

tk::Millis FrameTime(std::size_t length) {
  // Whole-number division: a length of 2.5 times the rate adds 2000 ms, and one below the rate
  // adds nothing.
  return FrameMs + static_cast<tk::Millis>(length / FrameBytesPerSecond) * 1000;
}

std::string SlowFrameText() { return "сообщение соперника не пришло целиком вовремя"; }

void Link::feed(std::string_view bytes) {
  received_ += bytes.size();
  // Any byte is a sign of life, so a large folder coming slowly is no silence;
  // but each frame must be whole in its time.
  lastReceived_ = network_.now();
  // Set only when no frame is being timed, so a trickle of bytes cannot push its limit back.
  if (!frameSince_ && !bytes.empty()) frameSince_ = lastReceived_;
  std::string head;
  if (sniffing_) {
    head_.append(bytes);
    if (head_.size() < FrameHeaderSize) return;
    // `bytes` will point into `head`, which is declared outside this block so that it lives until
    // the reader is fed.
    head = std::exchange(head_, {});
    bytes = head;
    sniffing_ = false;
    if (head[4] != '\0') channel_.reset();  // a frame in the clear: the host refused the proof
  }
  reader_.feed(channel_ ? channel_->open(bytes) : std::string(bytes));
}

std::optional<Message> Link::next() {
  std::optional<Frame> frame = reader_.next();
  if (!frame) return std::nullopt;
  // The next frame, if begun, came with this one's last bytes.
  if (reader_.pending() == 0 && (!channel_ || channel_->pending() == 0))
    frameSince_.reset();
  else
    frameSince_ = lastReceived_;
  return Decode(*frame);
}

Link::Health Link::keepAlive(tk::Millis now) {
  if (!open_) return Health::Alive;
  if (now - lastReceived_ >= SilenceMs) return Health::Silent;
  // Until the length is known the limit is FrameTime(0), just FrameMs; it grows once the length
  // can be read.
  if (frameSince_ && now - *frameSince_ >= FrameTime(reader_.frontLength().value_or(0))) return Health::Slow;
  // Sending the Ping renews lastSent_, which also moves deadline() on.
  if (now - lastSent_ >= KeepAliveMs) send(Ping{});
  return Health::Alive;
}

tk::Millis Link::deadline() const {
  // Uses the same limits as keepAlive, whose tests are inclusive, so a wake exactly at this time
  // finds something due. Change the two together.
  tk::Millis when = std::min(lastSent_ + KeepAliveMs, lastReceived_ + SilenceMs);
  if (frameSince_) when = std::min(when, *frameSince_ + FrameTime(reader_.frontLength().value_or(0)));
  return when;
}

void Link::close() {
  if (!open_) return;
  open_ = false;
  network_.close(peer_);
}

}  // namespace velloran::net
