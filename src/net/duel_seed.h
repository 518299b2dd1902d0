// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both games of a duel draw from, and how they tell that they still
// agree. Each side makes a secret and first sends only a commitment to it;
// once each has the other's commitment the secrets are shown, checked against
// them, and the game's generator runs from their combination, so neither side
// chose the draws alone. A digest of the battle's state is compared after
// every click. BLAKE2b from libsodium throughout.
#include <cstdint>
#include <memory>
#include <string_view>

#include "net/messages.h"
#include "toolkit/services.h"

namespace velloran::net {

enum class Role : std::uint8_t { Host = 1, Guest = 2 };

// 32 bytes from the system's random source.
Secret MakeSecret();
// The commitment names its side, so one side's cannot pass for the other's.
Commitment CommitmentTo(Role role, const Secret& secret);
// Throws ProtocolError when the secret is not the one committed to.
void CheckRevealed(Role role, const Secret& secret, const Commitment& commitment);

using Seed = std::array<std::uint8_t, 32>;
Seed CombinedSeed(const Secret& host, const Secret& guest);

// The game's own generator (tk::LinearRandom), started from the seed; where
// the game re-seeds it from the machine's clock, which each side reads
// differently, it takes the next seed from the shared one instead.
class SharedRandom : public tk::Random {
 public:
  explicit SharedRandom(const Seed& seed);
  std::int32_t next(std::int32_t n) override { return generator_.next(n); }
  void reseed(std::uint64_t clock) override;
  // Where it stands, for the digest.
  std::uint32_t state() const { return generator_.seed(); }
  std::uint64_t reseeds() const { return reseeds_; }

 private:
  Seed seed_;
  std::uint64_t reseeds_ = 0;
  tk::LinearRandom generator_;
};

// A digest of values added in order, each one told apart from the next.
class StateHasher {
 public:
  StateHasher();
  ~StateHasher();
  StateHasher(const StateHasher&) = delete;
  StateHasher& operator=(const StateHasher&) = delete;
  void add(std::string_view text);
  void add(std::int64_t value);
  BattleDigest finish();

 private:
  struct State;
  void raw(const void* bytes, std::size_t size);
  std::unique_ptr<State> state_;
};

}  // namespace velloran::net
