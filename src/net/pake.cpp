// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/pake.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "toolkit/error.h"

namespace velloran::net {
namespace {

// The suite's names, as the draft gives them.
constexpr std::string_view Dsi = "CPaceRistretto255";
constexpr std::string_view DsiSessionKey = "CPaceRistretto255_ISK";
// Part of what both sides hash, like every label here: one that differs between them gives
// different keys, and the exchange fails even with the right code.
constexpr std::string_view MacLabel = "CPaceMac";
constexpr std::size_t HashBlockBytes = 128;  // SHA-512's input block
constexpr std::size_t HashBytes = crypto_hash_sha512_BYTES;
// The channel: this game's, from the guest (the initiator) to the host.
constexpr std::string_view Application = "VELLORAN duel";
constexpr std::string_view Initiator = "guest";
constexpr std::string_view Responder = "host";
// The two directions' keys, cut from the session key like the MAC's.
constexpr std::string_view GuestToHost = "VelloranGuestToHost";
constexpr std::string_view HostToGuest = "VelloranHostToGuest";

// sodium_init may be called again at no harm: it gives 0 the first time, 1 when already started
// and a negative number only on failure. So each entry that needs libsodium calls this for itself.
void StartSodium() {
  if (sodium_init() < 0) throw tk::Error("Не удалось запустить шифрование сетевого боя");
}

std::string_view View(const unsigned char* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}
template <std::size_t N>
std::string_view View(const std::array<unsigned char, N>& bytes) {
  return View(bytes.data(), N);
}
const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The bytes are overwritten while size() still counts them; clear() alone would only set the
// length to nought and leave them in the buffer.
void WipeString(std::string& s) {
  Wipe(s.data(), s.size());
  s.clear();
}

// A string and a scalar that hold a secret while they live.
struct SecretString {
  std::string value;
  ~SecretString() { WipeString(value); }
};
// Samples its scalar as it is made, so there is no moment when it exists without one, and wipes it
// however the scope ends, a throw included.
struct SecretScalar {
  std::array<unsigned char, ScalarBytes> bytes = cpace::SampleScalar();
  ~SecretScalar() { Wipe(bytes.data(), bytes.size()); }
};

// Hashes the parts as one run of bytes with nothing between them. A caller whose parts vary in
// length must mark the lengths itself, as LengthValues does.
std::array<unsigned char, HashBytes> Hash(std::initializer_list<std::string_view> parts) {
  crypto_hash_sha512_state state;
  crypto_hash_sha512_init(&state);
  for (std::string_view part : parts) crypto_hash_sha512_update(&state, Bytes(part), part.size());
  std::array<unsigned char, HashBytes> out{};
  crypto_hash_sha512_final(&state, out.data());
  Wipe(&state, sizeof state);
  return out;
}

// The multi-part calls take a key of any length; the key here is a whole 64-byte SHA-512 output,
// longer than the 32 bytes the one-shot call expects.
std::array<unsigned char, HashBytes> Mac(const std::array<unsigned char, HashBytes>& key, std::string_view message) {
  crypto_auth_hmacsha512_state state;
  crypto_auth_hmacsha512_init(&state, key.data(), key.size());
  crypto_auth_hmacsha512_update(&state, Bytes(message), message.size());
  std::array<unsigned char, HashBytes> out{};
  crypto_auth_hmacsha512_final(&state, out.data());
  Wipe(&state, sizeof state);
  return out;
}

// The password-related string: the code as shown, whatever way it was typed.
std::string CodeText(const InvitationCode& code) { return ShownCode(code); }

// Both sides must build the same bytes, so the order is guest then host whoever calls. Each name
// follows its length byte: 13, 5 and 4 characters make 14 + 6 + 5 = 25 bytes.
std::string ChannelIdentifier() { return cpace::LengthValues({Application, Initiator, Responder}); }

// H(label || sid || ISK): the draft's derivation of its MAC key, used for the
// directions' keys as well.
std::array<unsigned char, HashBytes> DerivedKey(std::string_view label, std::string_view sid,
                                                const std::array<unsigned char, HashBytes>& isk) {
  return Hash({label, sid, View(isk)});
}

// Keeps the first 32 of the hash's 64 bytes and wipes the full hash. The label alone sets the two
// directions apart, as sid and isk are the same for both.
ChannelKey Cut(std::string_view label, std::string_view sid, const std::array<unsigned char, HashBytes>& isk) {
  std::array<unsigned char, HashBytes> full = DerivedKey(label, sid, isk);
  ChannelKey key;
  std::copy_n(full.begin(), key.bytes.size(), key.bytes.begin());
  Wipe(full.data(), full.size());
  return key;
}

// Both sides' shared secrets, from K: the session key, the MAC's key and the two directions'.
struct Derived {
  std::array<unsigned char, HashBytes> isk{}, macKey{};
  ~Derived() {
    Wipe(isk.data(), isk.size());
    Wipe(macKey.data(), macKey.size());
  }
};

// Both sides must pass the guest's share and data first, then the host's, whichever of them is
// calling; swapped pairs would give another session key.
Derived Derive(std::string_view sid, std::string_view k, std::string_view ya, std::string_view ada, std::string_view yb,
               std::string_view adb) {
  Derived d;
  SecretString isk{cpace::SessionKey(sid, k, ya, ada, yb, adb)};
  std::copy(isk.value.begin(), isk.value.end(), d.isk.begin());
  d.macKey = DerivedKey(MacLabel, sid, d.isk);
  return d;
}

// Each proof covers the sender's own share and data, so the checker computes the expected one from
// what it received, not from what it sent.
std::string Proof(const std::array<unsigned char, HashBytes>& macKey, std::string_view share, std::string_view data) {
  const std::array<unsigned char, HashBytes> tag = Mac(macKey, cpace::LengthValues({share, data}));
  return std::string(View(tag));
}

// The sizes are settled first, since sodium_memcmp reads ProofBytes from both. Its time does not
// depend on where the bytes differ, unlike ==.
bool SameProof(std::string_view expected, std::string_view got) {
  return got.size() == ProofBytes && expected.size() == ProofBytes &&
         sodium_memcmp(expected.data(), got.data(), ProofBytes) == 0;
}

// A logic_error, not a ProtocolError: this is the side's own data, so too much of it is the
// caller's mistake and not the peer's.
void CheckData(std::string_view data) {
  if (data.size() > MaxExchangeDataBytes) throw std::logic_error("exchange data too long");
}

std::string Share(const std::array<unsigned char, ScalarBytes>& scalar, std::string_view generator) {
  auto share = cpace::ScalarMultiply(View(scalar), generator);
  // Only a scalar of nought gives the neutral element; the draft's sampling makes
  // that a chance of one in 2^252.
  if (!share) throw tk::Error("Не удалось начать обмен ключами сетевого боя");
  return *share;
}

// The same multiplication as in Share, but the point came from the peer, so a failure is reported
// as a breach of the protocol.
std::string Secret(const std::array<unsigned char, ScalarBytes>& scalar, std::string_view peerShare) {
  auto k = cpace::ScalarMultiply(View(scalar), peerShare);
  if (!k) throw ProtocolError("неверный ключ обмена");
  return *k;
}

void CheckProofSize(std::string_view proof) {
  if (proof.size() != ProofBytes) throw ProtocolError("неверная длина подтверждения обмена");
}

}  // namespace

void Wipe(void* bytes, std::size_t size) { sodium_memzero(bytes, size); }

namespace cpace {

std::string PrependLength(std::string_view bytes) { return LengthValues({bytes}); }

std::string LengthValues(std::initializer_list<std::string_view> strings) {
  // Written straight into one string, room made first, so a secret among them
  // leaves no copy behind in memory given back.
  std::size_t total = 0;
  // Room for the longest length prefix: seven bits a byte, so a 64-bit size takes at most 10
  // bytes, which is 8 + 2. The appends below then never move the string.
  for (std::string_view s : strings) total += s.size() + sizeof(std::size_t) + 2;
  std::string out;
  out.reserve(total);
  for (std::string_view s : strings) {
    std::size_t length = s.size();
    // Low seven bits first, the high bit set while more follow: 300 is written as AC 02. The
    // do-while gives an empty string its single 0 byte, so it still counts as an entry.
    do {
      const auto low = static_cast<unsigned char>(length & 0x7F);
      length >>= 7;
      out += static_cast<char>(length == 0 ? low : low | 0x80);
    } while (length != 0);
    out.append(s);
  }
  return out;
}

std::string GeneratorString(std::string_view dsi, std::string_view prs, std::string_view ci, std::string_view sid) {
  // Zeros fill the hash's first block after the DSI and the PRS, so the bytes
  // hashed do not depend on the length of a short password.
  const auto lengthBytes = [](std::size_t n) {
    std::size_t bytes = 1;
    while (n >>= 7) ++bytes;
    return bytes;
  };
  // The final 1 is the padding's own length byte. With a 10-character PRS and the 17-character
  // DSI, used is 1 + 10 + 1 + 17 + 1 = 30 and zeros is 98, so the first three entries fill exactly
  // 128 bytes. One byte is enough for that length, as zeros stays below 128.
  const std::size_t used = lengthBytes(prs.size()) + prs.size() + lengthBytes(dsi.size()) + dsi.size() + 1;
  // A PRS too long for the block gets no zeros, and the subtraction must not run then, as it would
  // wrap around.
  const std::size_t zeros = used < HashBlockBytes ? HashBlockBytes - used : 0;
  const std::string padding(zeros, '\0');
  return LengthValues({dsi, prs, padding, ci, sid});
}

// Maps the 64-byte hash onto the group, so the result is a valid point for any code. Both sides
// get the same one only from the same code, channel and sid.
std::string Generator(std::string_view prs, std::string_view ci, std::string_view sid) {
  StartSodium();
  SecretString generatorString{GeneratorString(Dsi, prs, ci, sid)};
  std::array<unsigned char, HashBytes> hash = Hash({generatorString.value});
  std::array<unsigned char, crypto_core_ristretto255_BYTES> point{};
  crypto_core_ristretto255_from_hash(point.data(), hash.data());
  Wipe(hash.data(), hash.size());
  std::string out(View(point));
  Wipe(point.data(), point.size());
  return out;
}

std::optional<std::string> ScalarMultiply(std::string_view scalar, std::string_view point) {
  StartSodium();
  // libsodium gets bare pointers and reads 32 bytes from each, so the sizes must be checked before
  // the call.
  if (scalar.size() != ScalarBytes || point.size() != PointBytes) return std::nullopt;
  std::array<unsigned char, crypto_scalarmult_ristretto255_BYTES> out{};
  // libsodium refuses a point that does not decode and a neutral result.
  if (crypto_scalarmult_ristretto255(out.data(), Bytes(scalar), Bytes(point)) != 0) return std::nullopt;
  std::string result(View(out));
  Wipe(out.data(), out.size());
  return result;
}

std::string SessionKey(std::string_view sid, std::string_view k, std::string_view ya, std::string_view ada,
                       std::string_view yb, std::string_view adb) {
  // K is in this part, so it is wiped; the transcript holds only what crosses the wire in the
  // clear and needs no wiping.
  SecretString prefix{LengthValues({DsiSessionKey, sid, k})};
  const std::string transcript = LengthValues({ya, ada}) + LengthValues({yb, adb});
  std::array<unsigned char, HashBytes> isk = Hash({prefix.value, transcript});
  std::string out(View(isk));
  Wipe(isk.data(), isk.size());
  return out;
}

std::array<unsigned char, ScalarBytes> SampleScalar() {
  StartSodium();
  std::array<unsigned char, ScalarBytes> scalar{};
  randombytes_buf(scalar.data(), scalar.size());
  // The scalar is little-endian, so the last byte is the highest: 31 * 8 + 4 = 252 bits. That
  // keeps it below the group's order, with no reduction needed.
  scalar[ScalarBytes - 1] &= 0x0F;  // 252 bits
  return scalar;
}

}  // namespace cpace

GuestExchange::GuestExchange(const InvitationCode& code, std::string_view data) : code_(CodeText(code)), data_(data) {
  CheckData(data);
  StartSodium();
  // A fresh sid for each exchange gives a fresh generator even when the code is the same. It has
  // to be drawn before the generator is made.
  randombytes_buf(sid_.data(), sid_.size());
  scalar_ = cpace::SampleScalar();
  SecretString generator{cpace::Generator(code_, ChannelIdentifier(), View(sid_))};
  const std::string share = Share(scalar_, generator.value);
  PayloadWriter w;
  w.raw(View(sid_));
  w.raw(share);
  w.shortBytes(data_);
  offer_ = w.take();
}

GuestExchange::~GuestExchange() {
  Wipe(scalar_.data(), scalar_.size());
  Wipe(macKey_.data(), macKey_.size());
  WipeString(code_);
}

GuestExchange::Answered GuestExchange::takeAnswer(std::string_view answer) {
  if (step_ != Step::Offered) throw std::logic_error("the guest's exchange took its answer already");
  PayloadReader r(answer);
  // Copied out of the payload, as confirm needs the host's share and data after the answer's bytes
  // may be gone.
  answerShare_ = std::string(r.raw(PointBytes, "key"));
  hostData_ = std::string(r.shortBytes(MaxExchangeDataBytes, "data"));
  r.end();
  SecretString k{Secret(scalar_, answerShare_)};
  // The scalar has served once K is known, so it goes now and does not wait for the destructor.
  Wipe(scalar_.data(), scalar_.size());
  const std::string_view sid = View(sid_);
  // The share is read back from the offer as sent: bytes 16 to 47, after the sid. It must stay in
  // step with the constructor's order of writing.
  const std::string_view share = std::string_view(offer_).substr(SessionIdBytes, PointBytes);
  const Derived d = Derive(sid, k.value, share, data_, answerShare_, hostData_);
  macKey_ = d.macKey;
  step_ = Step::Answered;
  // The guest sends with GuestToHost and receives with HostToGuest; takeProof fills the same two
  // fields the other way round.
  return {Proof(d.macKey, share, data_), {Cut(GuestToHost, sid, d.isk), Cut(HostToGuest, sid, d.isk)}};
}

void GuestExchange::confirm(std::string_view proof) {
  if (step_ != Step::Answered) throw std::logic_error("the guest's exchange is not waiting for a proof");
  CheckProofSize(proof);
  // The host's proof is over its own share and data, as its answer gave them. An answer changed on
  // the way fails here too.
  const std::string expected = Proof(macKey_, answerShare_, hostData_);
  Wipe(macKey_.data(), macKey_.size());
  if (!SameProof(expected, proof))
    throw ExchangeError(ExchangeError::Reason::NotConfirmed,
                        "соперник не подтвердил код приглашения: это не тот, кто его дал, или связь подменена в пути");
  step_ = Step::Confirmed;
}

HostExchange::HostExchange(const InvitationCode& code, std::string_view data) : code_(CodeText(code)), data_(data) {
  CheckData(data);
  StartSodium();
}

HostExchange::~HostExchange() {
  Wipe(macKey_.data(), macKey_.size());
  Wipe(isk_.data(), isk_.size());
  WipeString(code_);
}

std::string HostExchange::takeOffer(std::string_view offer) {
  if (step_ != Step::Waiting) throw std::logic_error("the host's exchange took its offer already");
  PayloadReader r(offer);
  const std::string_view sid = r.raw(SessionIdBytes, "sid");
  offerShare_ = std::string(r.raw(PointBytes, "key"));
  guestData_ = std::string(r.shortBytes(MaxExchangeDataBytes, "data"));
  r.end();
  std::copy(sid.begin(), sid.end(), sid_.begin());
  // The host needs its scalar only within this call, so it is a local and not a member like the
  // guest's.
  const SecretScalar scalar;
  SecretString generator{cpace::Generator(code_, ChannelIdentifier(), View(sid_))};
  share_ = Share(scalar.bytes, generator.value);
  SecretString k{Secret(scalar.bytes, offerShare_)};
  const Derived d = Derive(View(sid_), k.value, offerShare_, guestData_, share_, data_);
  macKey_ = d.macKey;
  isk_ = d.isk;
  // Reached only when the offer was read and gave a key; a throw above leaves the step at Waiting.
  step_ = Step::Answered;
  PayloadWriter w;
  w.raw(share_);
  w.shortBytes(data_);
  return w.take();
}

HostExchange::Confirmed HostExchange::takeProof(std::string_view proof) {
  if (step_ != Step::Answered) throw std::logic_error("the host's exchange is not waiting for a proof");
  CheckProofSize(proof);
  // The first point where a wrong code shows: it led the guest to another generator, hence another
  // K and another MAC key.
  const std::string expected = Proof(macKey_, offerShare_, guestData_);
  if (!SameProof(expected, proof)) {
    Wipe(macKey_.data(), macKey_.size());
    Wipe(isk_.data(), isk_.size());
    throw ExchangeError(ExchangeError::Reason::WrongCode, "неверный код приглашения");
  }
  step_ = Step::Confirmed;
  const std::string_view sid = View(sid_);
  // The host's proof and the channel's keys are made only after the guest's proof has held, so a
  // wrong guess gets neither. This is why isk_ is kept since takeOffer.
  Confirmed out{Proof(macKey_, share_, data_), {Cut(HostToGuest, sid, isk_), Cut(GuestToHost, sid, isk_)}};
  Wipe(macKey_.data(), macKey_.size());
  Wipe(isk_.data(), isk_.size());
  return out;
}

}  // namespace velloran::net
