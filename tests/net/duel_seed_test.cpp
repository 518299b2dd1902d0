// SPDX-License-Identifier: GPL-3.0-or-later
// The draws both games share and the digest they compare: BLAKE2b from
// libsodium, checked against the published vectors, and what the duel builds
// on it.
#include "net/duel_seed.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <set>
#include <string>

#include "net/wire.h"

namespace velloran::testing {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
  const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) out += {digits[bytes[i] >> 4], digits[bytes[i] & 15]};
  return out;
}

// RFC 7693, appendix A, and the first keyed answer of the BLAKE2 reference's
// known-answer tests (key 00..3f, empty input).
TEST(DuelSeedTest, TheHashIsBlake2bAsPublished) {
  ASSERT_GE(sodium_init(), 0);
  unsigned char out[64];
  const unsigned char abc[] = {'a', 'b', 'c'};
  crypto_generichash(out, sizeof out, abc, sizeof abc, nullptr, 0);
  EXPECT_EQ(Hex(out, sizeof out),
            "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
            "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923");
  unsigned char key[64];
  for (int i = 0; i < 64; ++i) key[i] = static_cast<unsigned char>(i);
  crypto_generichash(out, sizeof out, nullptr, 0, key, sizeof key);
  EXPECT_EQ(Hex(out, sizeof out),
            "10ebb67700b1868efb4417987acf4690ae9d972fb7a590c2f02871799aaa4786"
            "b5e996e8f0f4eb981fc214b005f42d2ff4233499391653df7aefcbc13fc51568");
}

TEST(DuelSeedTest, ACommitmentHoldsItsSecretAndItsSide) {
  const net::Secret secret = net::MakeSecret();
  const net::Commitment host = net::CommitmentTo(net::Role::Host, secret);
  EXPECT_NO_THROW(net::CheckRevealed(net::Role::Host, secret, host));
  // The same secret passes for the other side's never, nor another for this one.
  EXPECT_NE(net::CommitmentTo(net::Role::Guest, secret), host);
  EXPECT_THROW(net::CheckRevealed(net::Role::Guest, secret, host), net::ProtocolError);
  net::Secret other = secret;
  other[31] ^= 1;
  EXPECT_THROW(net::CheckRevealed(net::Role::Host, other, host), net::ProtocolError);
  EXPECT_NE(net::MakeSecret(), secret) << "fresh from the system's source";
}

TEST(DuelSeedTest, TheSeedTakesBothSecretsInTheirPlaces) {
  const net::Secret a{1}, b{2};
  std::set<net::Seed> seeds{net::CombinedSeed(a, b), net::CombinedSeed(b, a), net::CombinedSeed(a, a),
                            net::CombinedSeed(b, b)};
  EXPECT_EQ(seeds.size(), 4u);
  EXPECT_EQ(net::CombinedSeed(a, b), net::CombinedSeed(a, b));
}

// Two games from one seed draw alike whatever their clocks say; another seed
// draws otherwise.
TEST(DuelSeedTest, TwoGamesFromOneSeedDrawAlike) {
  const net::Seed seed = net::CombinedSeed(net::Secret{1}, net::Secret{2});
  net::SharedRandom host(seed), guest(seed), other(net::CombinedSeed(net::Secret{2}, net::Secret{1}));
  int differ = 0;
  for (int i = 0; i < 200; ++i) {
    if (i % 7 == 0) {
      host.reseed(123456789u * static_cast<unsigned>(i));
      guest.reseed(42);
      other.reseed(42);
    }
    const std::int32_t drawn = host.next(100);
    EXPECT_EQ(guest.next(100), drawn);
    EXPECT_GE(drawn, 0);
    EXPECT_LT(drawn, 100);
    differ += other.next(100) != drawn;
  }
  EXPECT_EQ(host.state(), guest.state());
  EXPECT_EQ(host.reseeds(), guest.reseeds());
  EXPECT_GT(differ, 150);
  EXPECT_EQ(host.next(0), 0);
}

TEST(DuelSeedTest, TheDigestTellsValuesApart) {
  const auto digest = [](std::initializer_list<std::string> texts) {
    net::StateHasher h;
    for (const std::string& t : texts) h.add(t);
    return h.finish();
  };
  EXPECT_EQ(digest({"ab", "c"}), digest({"ab", "c"}));
  EXPECT_NE(digest({"ab", "c"}), digest({"a", "bc"}));
  EXPECT_NE(digest({"", ""}), digest({""}));
  net::StateHasher one, two;
  one.add(std::int64_t{1});
  two.add(std::int64_t{256});
  EXPECT_NE(one.finish(), two.finish());
}

}  // namespace
}  // namespace velloran::testing
