// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/duel_seed.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace velloran::net {
namespace {

// Hashes with BLAKE2b at each step from the secrets to the state digests. A secret goes into its
// side's commitment, CheckRevealed makes that commitment again to test a shown secret, and
// CombinedSeed turns both secrets into the key from which SharedRandom takes its seeds.
// StateHasher stands apart and condenses battle values. Both games must feed the same bytes in the
// same order, or their results differ.
void Ready() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not start");
}

// A different text opens each kind of hash, so a commitment and a seed never come from the same
// input. Both games need the same texts.
constexpr std::string_view kCommitment = "velloran duel commitment";
constexpr std::string_view kSeed = "velloran duel seed";

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

Secret MakeSecret() {
  Ready();
  Secret secret{};
  randombytes_buf(secret.data(), secret.size());
  return secret;
}

Commitment CommitmentTo(Role role, const Secret& secret) {
  Ready();
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, CommitmentBytes);
  crypto_generichash_update(&state, Bytes(kCommitment), kCommitment.size());
  const auto side = static_cast<unsigned char>(role);
  crypto_generichash_update(&state, &side, 1);
  crypto_generichash_update(&state, secret.data(), secret.size());
  Commitment out{};
  crypto_generichash_final(&state, out.data(), out.size());
  return out;
}

void CheckRevealed(Role role, const Secret& secret, const Commitment& commitment) {
  const Commitment made = CommitmentTo(role, secret);
  if (sodium_memcmp(made.data(), commitment.data(), made.size()) != 0)
    throw ProtocolError("секрет соперника не тот, что он обещал");
}

// The order counts: with host and guest swapped the seed is another one.
Seed CombinedSeed(const Secret& host, const Secret& guest) {
  Ready();
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, sizeof(Seed));
  crypto_generichash_update(&state, Bytes(kSeed), kSeed.size());
  crypto_generichash_update(&state, host.data(), host.size());
  crypto_generichash_update(&state, guest.data(), guest.size());
  Seed out{};
  crypto_generichash_final(&state, out.data(), out.size());
  return out;
}

SharedRandom::SharedRandom(const Seed& seed) : seed_(seed) {
  Ready();
  reseed(0);
}

// The clock is ignored; only the number of earlier calls decides. The constructor uses count 0, so
// the game's first re-seed takes count 1.
void SharedRandom::reseed(std::uint64_t) {
  // The n-th seed is the shared one's keyed hash of n.
  unsigned char count[8];
  // Lowest byte first by shifts, whatever the machine's byte order: 258 gives 2, 1, then six
  // zeros.
  for (int i = 0; i < 8; ++i) count[i] = static_cast<unsigned char>(reseeds_ >> (8 * i));
  ++reseeds_;
  unsigned char out[crypto_generichash_BYTES_MIN];
  crypto_generichash(out, sizeof out, count, sizeof count, seed_.data(), seed_.size());
  std::uint64_t next = 0;
  for (int i = 0; i < 8; ++i) next |= std::uint64_t{out[i]} << (8 * i);
  generator_.reseed(next);
}

struct StateHasher::State {
  crypto_generichash_state hash;
};

StateHasher::StateHasher() : state_(std::make_unique<State>()) {
  Ready();
  crypto_generichash_init(&state_->hash, nullptr, 0, DigestBytes);
}

StateHasher::~StateHasher() = default;

void StateHasher::raw(const void* bytes, std::size_t size) {
  crypto_generichash_update(&state_->hash, static_cast<const unsigned char*>(bytes), size);
}

void StateHasher::add(std::int64_t value) {
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i));
  raw(b, sizeof b);
}

// The length goes first, so "ab" then "c" differs from "a" then "bc".
void StateHasher::add(std::string_view text) {
  add(static_cast<std::int64_t>(text.size()));
  raw(text.data(), text.size());
}

// Closes the hash, so it comes once, after the last add.
BattleDigest StateHasher::finish() {
  BattleDigest out{};
  crypto_generichash_final(&state_->hash, out.data(), out.size());
  return out;
}

}  // namespace velloran::net
