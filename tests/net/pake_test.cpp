// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/pake.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <set>
#include <string>

#include "net/hex.h"

namespace velloran::testing {
namespace {

using namespace net;
using std::string_literals::operator""s;

// The construction's own vectors: draft-irtf-cfrg-cpace-21 (CFRG, 23 April
// 2026), Appendix A.1.2 and A.1.4 (prepend_len, lv_cat), A.3.5
// (transcript_ir) and B.3 (CPace on ristretto255 with SHA-512), as published in
// the draft's repository, github.com/cfrg/draft-irtf-cfrg-cpace,
// draft-irtf-cfrg-cpace-21/draft-irtf-cfrg-cpace.txt.
namespace vector {
// Checks a password-based key exchange at two levels. The CpaceTest cases run the building blocks
// (length-prefixed strings, generator, scalar multiplication, session key) against the constants
// here. The KeyExchangeTest cases drive GuestExchange and HostExchange through their messages,
// which must go in order: offer, answer, the guest's proof, the host's proof. Well-formed offers
// and answers pass even when the codes differ; a mismatch of code or data shows only when a proof
// is checked.
const std::string Prs = "Password";
const std::string Ci = FromHex("0b415f696e69746961746f720b425f726573706f6e646572");
const std::string Sid = FromHex("7e4b4791d6a8ef019b936c79fb7f2c57");
const std::string GeneratorString = FromHex(
    "11435061636552697374726574746f3235350850617373776f726464"
    "00000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000180b415f696e69746961746f"
    "720b425f726573706f6e646572107e4b4791d6a8ef019b936c79fb7f"
    "2c57");
const std::string G = FromHex("222b6b195fe84b1652badb6f6a3ae3d24341e7306967f0b8115b40d5698c7e56");
const std::string Ya = FromHex("d6bac480f2c386c394efc7c47adb9925dcd2630b64f240c50f8d0eec482b9157");
const std::string ScalarA = FromHex("da3d23700a9e5699258aef94dc060dfda5ebb61f02a5ea77fad53f4ff0976d08");
const std::string Yb = FromHex("3ea7e0b19560d7c0b0f5734f63b955286dfa8232b5ebe63324e2d9e7433f7258");
const std::string ScalarB = FromHex("d2316b454718c35362d83d69df6320f38578ed5984651435e2949762d900b80d");
const std::string K = FromHex("80b69a8a76457ab6a4d7f887a4bf6b55a2f80ac19c333f917a05fc9887c8b40f");
const std::string IskIr = FromHex(
    "b69effbf61b51d56401c0f65601abe428de8206feaaf0e32198896dcae7b35cd"
    "2b38950a39dfd5d4a79164614c2984f7daa460b588c1e80c3fa2068af7900447");
// B.3.10 and B.3.11: scalar_mult_vfy with a valid point, and with two it must refuse.
const std::string S = FromHex("7cd0e075fa7955ba52c02759a6c90dbbfc10e6d40aea8d283e407d88cf538a05");
const std::string X = FromHex("2c3c6b8c4f3800e7aef6864025b4ed79bd599117e427c41bd47d93d654b4a51c");
const std::string SX = FromHex("7c13645fe790a468f62c39beb7388e541d8405d1ade69d1778c5fe3e7f6b600e");
// Differs from X in the first byte alone, 2b for 2c. Ristretto255 encodings are little-endian and
// a valid one is even, so the odd first byte makes this one undecodable.
const std::string NotAPoint = FromHex("2b3c6b8c4f3800e7aef6864025b4ed79bd599117e427c41bd47d93d654b4a51c");
const std::string Neutral(32, '\0');
}  // namespace vector

TEST(CpaceTest, TheStringFunctionsAreTheDrafts) {
  std::string upTo127, upTo128;
  for (int i = 0; i < 127; ++i) upTo127 += static_cast<char>(i);
  upTo128 = upTo127 + static_cast<char>(127);
  EXPECT_EQ(ToHex(cpace::PrependLength("")), "00");
  EXPECT_EQ(ToHex(cpace::PrependLength("1234")), "0431323334");
  EXPECT_EQ(cpace::PrependLength(upTo127), "\x7f" + upTo127);
  // Seven bits of the length go in each byte, lowest first, and the top bit says that another byte
  // follows. So 127 still fits in 7f, while 128 has seven zero bits below a one and becomes 80 01.
  EXPECT_EQ(cpace::PrependLength(upTo128), "\x80\x01" + upTo128);
  // An empty value still leaves its own 00, so it cannot vanish from the list: 04 31323334, 01 35,
  // 00, 03 363738.
  EXPECT_EQ(ToHex(cpace::LengthValues({"1234", "5", "", "678"})), "043132333401350003363738");
  // transcript_ir is lv_cat(Ya, ADa) || lv_cat(Yb, ADb).
  EXPECT_EQ(ToHex(cpace::LengthValues({"123", "PartyA"}) + cpace::LengthValues({"234", "PartyB"})),
            "03313233065061727479410332333406506172747942");
}

TEST(CpaceTest, TheRistretto255VectorsHold) {
  EXPECT_EQ(ToHex(cpace::GeneratorString("CPaceRistretto255", vector::Prs, vector::Ci, vector::Sid)),
            ToHex(vector::GeneratorString));
  const std::string g = cpace::Generator(vector::Prs, vector::Ci, vector::Sid);
  EXPECT_EQ(ToHex(g), ToHex(vector::G));
  // value_or turns a refused multiplication into an empty string, so the check fails with a
  // readable difference instead of reading an empty optional.
  EXPECT_EQ(ToHex(cpace::ScalarMultiply(vector::ScalarA, g).value_or("")), ToHex(vector::Ya));
  EXPECT_EQ(ToHex(cpace::ScalarMultiply(vector::ScalarB, g).value_or("")), ToHex(vector::Yb));
  // Each side multiplies the other's point by its own scalar. Both must reach K, because the order
  // in which the two scalars are applied does not change the product.
  EXPECT_EQ(ToHex(cpace::ScalarMultiply(vector::ScalarA, vector::Yb).value_or("")), ToHex(vector::K));
  EXPECT_EQ(ToHex(cpace::ScalarMultiply(vector::ScalarB, vector::Ya).value_or("")), ToHex(vector::K));
  // The argument order matters: the initiator's point and data come before the responder's, and
  // both sides must keep that order to get the same key.
  EXPECT_EQ(ToHex(cpace::SessionKey(vector::Sid, vector::K, vector::Ya, "ADa", vector::Yb, "ADb")),
            ToHex(vector::IskIr));
  EXPECT_EQ(ToHex(cpace::ScalarMultiply(vector::S, vector::X).value_or("")), ToHex(vector::SX));
}

TEST(CpaceTest, APointThatDoesNotDecodeOrTheNeutralElementIsRefused) {
  // Besides the two vectors, thirty-two ff bytes are above the field's prime and so no canonical
  // encoding, and X without its first byte is only 31 bytes long.
  for (const std::string& point : {vector::NotAPoint, vector::Neutral, std::string(32, '\xff'), vector::X.substr(1)})
    EXPECT_FALSE(cpace::ScalarMultiply(vector::S, point)) << ToHex(point);
}

TEST(CpaceTest, ScalarsAreFreshAndWithinTheGroupsBits) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const auto s = cpace::SampleScalar();
    // The scalar is little-endian, so its last byte is the top one. A value below 0x10 has its
    // upper four bits clear, which leaves 252 bits.
    EXPECT_LT(s[ScalarBytes - 1], 0x10);
    seen.insert(std::string(s.begin(), s.end()));
  }
  // The set drops duplicates, so one repeated scalar would bring the size below 64.
  EXPECT_EQ(seen.size(), 64u);
}

// The MAC of the key confirmation is libsodium's HMAC-SHA-512 with a key of any
// length (RFC 4231, test case 2).
TEST(CpaceTest, TheConfirmationsMacIsHmacSha512) {
  const std::string key = "Jefe", data = "what do ya want for nothing?";
  crypto_auth_hmacsha512_state state;
  // The init call takes the key's length, here 4 bytes; libsodium's one-call function expects a
  // key of fixed size instead.
  crypto_auth_hmacsha512_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  crypto_auth_hmacsha512_update(&state, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  unsigned char tag[crypto_auth_hmacsha512_BYTES];
  crypto_auth_hmacsha512_final(&state, tag);
  EXPECT_EQ(ToHex(std::string(reinterpret_cast<char*>(tag), sizeof tag)),
            "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea250554"
            "9758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737");
}

const InvitationCode kCode{{1, 2, 3, 4}};
// Only the last number differs from kCode, so a near miss has to fail like any other wrong code.
const InvitationCode kOtherCode{{1, 2, 3, 5}};

// Both ends of one exchange in a single process, each with its own code so that a test can make
// them disagree. The data strings are 8 and 7 bytes long, and the size checks in
// TheMessagesHoldNothingOfTheCode count on those lengths.
struct Exchange {
  GuestExchange guest;
  HostExchange host;
  Exchange(const InvitationCode& guestCode, const InvitationCode& hostCode)
      : guest(guestCode, "guest v2"), host(hostCode, "host v2") {}
};

TEST(KeyExchangeTest, TheSameCodeGivesBothSidesCrossedKeysAndProofs) {
  Exchange run(kCode, kCode);
  const std::string answer = run.host.takeOffer(run.guest.offer());
  EXPECT_EQ(run.host.guestData(), "guest v2");
  const auto answered = run.guest.takeAnswer(answer);
  EXPECT_EQ(run.guest.hostData(), "host v2");
  const auto confirmed = run.host.takeProof(answered.proof);
  EXPECT_NO_THROW(run.guest.confirm(confirmed.proof));
  EXPECT_EQ(answered.keys.send, confirmed.keys.receive);
  EXPECT_EQ(answered.keys.receive, confirmed.keys.send);
  // One key used in both directions would satisfy the two crossed comparisons above, so this check
  // is what shows that each direction has its own.
  EXPECT_NE(answered.keys.send, answered.keys.receive);
  EXPECT_EQ(answered.proof.size(), ProofBytes);
  // If the two proofs were equal, a host could send the guest's own proof back to it as
  // confirmation.
  EXPECT_NE(answered.proof, confirmed.proof);
}

TEST(KeyExchangeTest, AWrongCodeFailsAtTheGuestsProofAndNowhereBefore) {
  Exchange run(kOtherCode, kCode);
  // Nothing in the offer or the answer tells a wrong code: both are taken.
  const std::string answer = run.host.takeOffer(run.guest.offer());
  const auto answered = run.guest.takeAnswer(answer);
  try {
    run.host.takeProof(answered.proof);
    FAIL() << "a wrong code was taken";
  } catch (const ExchangeError& e) {
    EXPECT_EQ(e.reason(), ExchangeError::Reason::WrongCode);
    EXPECT_STREQ(e.what(), "неверный код приглашения");
  }
}

TEST(KeyExchangeTest, AHostThatDoesNotKnowTheCodeIsNotConfirmed) {
  // A stranger in the host's place, with a guess: it can answer, but not prove.
  Exchange run(kCode, kOtherCode);
  const auto answered = run.guest.takeAnswer(run.host.takeOffer(run.guest.offer()));
  EXPECT_THROW(run.host.takeProof(answered.proof), ExchangeError);
  // Whatever it sends as its proof, the guest does not take it.
  try {
    // The proof has the right length on purpose: a shorter or longer one could be refused for its
    // size before its content is compared.
    run.guest.confirm(std::string(ProofBytes, '\x5a'));
    FAIL() << "a proof that holds nothing was taken";
  } catch (const ExchangeError& e) {
    EXPECT_EQ(e.reason(), ExchangeError::Reason::NotConfirmed);
  }
}

TEST(KeyExchangeTest, ARecordedExchangePlayedAgainToTheHostFails) {
  Exchange first(kCode, kCode);
  const std::string offer = first.guest.offer();
  const auto answered = first.guest.takeAnswer(first.host.takeOffer(offer));
  first.host.takeProof(answered.proof);
  // Someone who recorded the guest's messages sends them to the host again.
  HostExchange host(kCode, "host v2");
  // The new host contributes a fresh point of its own, so the same offer now leads to a different
  // shared secret and the recorded proof no longer fits it.
  host.takeOffer(offer);
  EXPECT_THROW(host.takeProof(answered.proof), ExchangeError);
}

TEST(KeyExchangeTest, DataChangedOnThePathFailsTheExchange) {
  Exchange run(kCode, kCode);
  std::string offer = run.guest.offer();
  // The last byte goes from '2' to '3', so the host reads "guest v3". The offer is still well
  // formed and takeOffer accepts it; the two sides just hold different data when the proof is
  // checked.
  offer.back() ^= 1;  // the guest's data, which is sent in the clear
  const auto answered = run.guest.takeAnswer(run.host.takeOffer(offer));
  EXPECT_THROW(run.host.takeProof(answered.proof), ExchangeError);
}

// A recording gives an eavesdropper nothing to test a guessed code with: the
// messages are fresh each time, the same size for every code, and hold
// neither the code nor the generator it makes.
TEST(KeyExchangeTest, TheMessagesHoldNothingOfTheCode) {
  std::set<std::string> offers, answers;
  // kCode comes twice so that the counts at the end also show that two runs with the same code
  // share no offer or answer.
  for (const InvitationCode& code : {kCode, kCode, kOtherCode, InvitationCode{{255, 255, 255, 255}}}) {
    Exchange run(code, code);
    const std::string offer = run.guest.offer();
    const std::string answer = run.host.takeOffer(offer);
    const auto answered = run.guest.takeAnswer(answer);
    const std::string hostProof = run.host.takeProof(answered.proof).proof;
    // The 2 is the length field in front of the data and the 8 is "guest v2". The answer below
    // carries no session id, only the host's point, the length and the 7 bytes of "host v2".
    EXPECT_EQ(offer.size(), SessionIdBytes + PointBytes + 2 + 8);
    EXPECT_EQ(answer.size(), PointBytes + 2 + 7);
    const std::string sid = offer.substr(0, SessionIdBytes);
    // Rebuilds the generator from the session id at the head of the offer. The strings here have
    // to match those the exchange itself uses, or the search below would look for a value that
    // never occurred and pass without testing anything.
    const std::string generator =
        cpace::Generator(ShownCode(code), cpace::LengthValues({"VELLORAN duel", "guest", "host"}), sid);
    for (const std::string& message : {offer, answer, answered.proof, hostProof}) {
      for (const std::string& secret : {ShownCode(code), generator}) EXPECT_EQ(message.find(secret), std::string::npos);
      for (std::string_view word : CodeWordList) EXPECT_EQ(message.find(word), std::string::npos) << word;
    }
    offers.insert(offer);
    answers.insert(answer);
  }
  EXPECT_EQ(offers.size(), 4u);
  EXPECT_EQ(answers.size(), 4u);
}

TEST(KeyExchangeTest, MalformedMessagesAndPointsAreRefusedWithAMessage) {
  const std::string point = vector::Ya;
  const std::string sid(SessionIdBytes, '\1');
  const struct {
    const char* name;
    // The s suffix keeps the zero bytes, where a plain literal would end at the first one. The
    // data length is two bytes, high byte first: 00 41 announces 65 bytes, and 00 01 announces one
    // although two follow.
    std::string offer;
  } offers[] = {
      {"Empty", ""},
      {"CutInTheKey", sid + point.substr(0, 10)},
      {"NoDataLength", sid + point},
      {"DataLongerThanItsBound", sid + point + "\x00\x41"s + std::string(65, 'a')},
      {"BytesLeftOver", sid + point + "\x00\x01x!"s},
      {"TheNeutralElement", sid + vector::Neutral + "\x00\x00"s},
      {"NoPoint", sid + vector::NotAPoint + "\x00\x00"s},
  };
  for (const auto& c : offers) {
    SCOPED_TRACE(c.name);
    HostExchange host(kCode, "");
    try {
      // The ExchangeError handler stands first so that such an error is reported as a failure even
      // if it could also be caught as a ProtocolError.
      host.takeOffer(c.offer);
      ADD_FAILURE() << "taken";
    } catch (const ExchangeError&) {
      ADD_FAILURE() << "an offer is never a wrong code";
    } catch (const ProtocolError& e) {
      EXPECT_NE(std::string(e.what()), "");
    }
  }
  // In turn: nothing at all, a refused point with a valid empty data field, and a good point with
  // the length field missing.
  for (const std::string& answer : {std::string(), vector::Neutral + "\x00\x00"s, point}) {
    GuestExchange guest(kCode, "");
    EXPECT_THROW(guest.takeAnswer(answer), ProtocolError) << ToHex(answer);
  }
  Exchange run(kCode, kCode);
  const auto answered = run.guest.takeAnswer(run.host.takeOffer(run.guest.offer()));
  // A proof one byte short and one byte long. Both go to the same host, so the second call also
  // shows that the first refusal did not turn later ones into another kind of error.
  EXPECT_THROW(run.host.takeProof(answered.proof.substr(1)), ProtocolError);
  EXPECT_THROW(run.host.takeProof(answered.proof + "x"), ProtocolError);
}

TEST(KeyExchangeTest, StepsOutOfOrderAreTheCallersMistake) {
  GuestExchange guest(kCode, "");
  // logic_error marks misuse by the calling code, here a step taken before its turn, while
  // ProtocolError stands for bad bytes from the other side.
  EXPECT_THROW(guest.confirm(std::string(ProofBytes, '\0')), std::logic_error);
  HostExchange host(kCode, "");
  EXPECT_THROW(host.takeProof(std::string(ProofBytes, '\0')), std::logic_error);
  EXPECT_THROW(GuestExchange(kCode, std::string(MaxExchangeDataBytes + 1, 'a')), std::logic_error);
  // Ties the constant to a real offer with the largest data allowed, so a change in the message's
  // layout that leaves the constant behind fails here.
  EXPECT_EQ(MaxOfferBytes, GuestExchange(kCode, std::string(MaxExchangeDataBytes, 'a')).offer().size());
}

}  // namespace
}  // namespace velloran::testing
