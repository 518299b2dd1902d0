// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "duel_fixture.h"
#include "net/memory_network.h"
#include "net/tampering_network.h"
#include "support/jpeg.h"
#include "toolkit/error.h"

namespace velloran::testing {
namespace {

namespace fs = std::filesystem;
using net::EndCause;

// The start of what a player reads when the other side broke the protocol; the tests add the
// reason and, as a rule of the sentence, the full stop.
const std::string kFaultSaid = "Соперник прислал неверное сообщение, бой прерван: ";

// Writes a frame's header by itself, so a test can announce a length without keeping to it. The
// length counts the payload alone: Header(3, 0x30) is followed by three bytes.
std::string Header(std::uint32_t length, std::uint8_t type) {
  net::PayloadWriter w;
  w.u32(length);
  w.u8(type);
  return w.take();
}

// A host and a guest on an in-memory network whose clock moves only when told.
class DuelTest : public ::testing::Test {
 protected:
  // The old session goes first: it lets go of the network as it goes.
  void openHost() {
    host.reset();
    // The host knows which buttons belong to the guest from these settings; a click on any other
    // button is a fault.
    host = std::make_unique<net::HostSession>(hostNet, hostLog, net::HostSession::Settings{47470, kGuestButtons, code});
    // The log gets a plain pointer to the session, so it must be set again for every new session,
    // and a session's constructor runs before it is there.
    hostLog.session = host.get();
  }
  // The constructor throws on a code it cannot read. Then neither the log's pointer is set nor
  // anything delivered, and the guest stays empty. Otherwise deliver carries the messages back and
  // forth, so after a good code the exchange is done on return.
  void join(const std::string& typed) {
    guest.reset();
    guest =
        std::make_unique<net::GuestSession>(guestNet, guestLog, net::DuelAddress{"host", 47470}, typed, DuelButtons());
    guestLog.session = guest.get();
    hub.deliver();
  }
  void join() { join(net::ShownCode(code)); }
  // Both sides play their parts to the first click of the battle.
  void toBattle() {
    // The logs must be told to play before the sessions open, because the steps up to the battle
    // are taken in answer to messages that join already delivers.
    hostLog.plays = guestLog.plays = true;
    openHost();
    host->setHeroName("Ян");
    join();
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with
    // whatever state was reached.
    ASSERT_EQ(host->state(), net::HostSession::State::Battle);
    ASSERT_EQ(guest->state(), net::GuestSession::State::Battle);
  }
  // A click of the host's player, as its game runs it.
  void hostPlays(const std::string& button) {
    // The click runs in the host's own battle first, and its digest goes out with the button, for
    // the guest to compare with its own result. Nothing reaches the guest until the hub delivers.
    host->played(button, hostLog.battle.click(button), hostLog.battle.decided());
    hub.deliver();
  }
  // Gives the last message, or an empty text while the duel goes on, so comparing it with a
  // sentence also fails when no end was told.
  std::string hostEnd() const { return hostLog.ended.empty() ? "" : hostLog.ended.back().message; }
  std::string guestEnd() const { return guestLog.ended.empty() ? "" : guestLog.ended.back().message; }

  // Members are destroyed from last to first: the sessions go before the logs and networks they
  // hold references to, and the hub under them all goes last. Keep this order when adding members.
  net::MemoryHub hub;
  // The names serve as addresses: guests connect to "host", and the host counts wrong codes
  // against "guest".
  Tampering hostNet{hub, "host"}, guestNet{hub, "guest"};
  HostLog hostLog;
  GuestLog guestLog;
  // The numbers are places in CodeWordList; ShownCode turns them into the words a player types.
  const net::InvitationCode code{{1, 2, 3, 4}};
  std::unique_ptr<net::HostSession> host;
  std::unique_ptr<net::GuestSession> guest;
};

TEST_F(DuelTest, AWholeDuelFromTheCodeToTheEnd) {
  openHost();
  host->setHeroName("Ян");
  // The blanks around the code stand for careless typing or pasting and must not make it a wrong
  // one.
  join("  " + net::ShownCode(code) + " ");
  EXPECT_EQ(hostLog.joined, 1);
  EXPECT_EQ(guestLog.joins, 1);
  // A name changed after the guest has joined goes out too, so the guest hears both, in order.
  host->setHeroName("Воин");
  hub.deliver();
  EXPECT_EQ(guestLog.heroes, (std::vector<std::string>{"Ян", "Воин"}));

  // The guest's character comes into the host's private folder...
  guest->sendCharacter(Rat());
  hub.deliver();
  // The character is matched by name here; its files are looked for on disk below.
  ASSERT_EQ(hostLog.arrived, std::vector<std::string>{"Крыса"});
  // The folder's path is kept in a local, as the test asks about it again once the duel is over.
  const fs::path hostFolder = hostLog.dataFolder;
  EXPECT_TRUE(fs::is_regular_file(hostFolder / "Characters" / "Крыса" / "Equipement" / "Head" / "Шлем.wep"));
  host->acceptCharacter();
  hub.deliver();
  EXPECT_EQ(guestLog.accepted, 1);
  // ...and the host's hero into the guest's, for its player to read.
  host->sendHero(Yan());
  hub.deliver();
  ASSERT_EQ(guestLog.heroArrivals, std::vector<std::string>{"Ян"});
  const fs::path guestFolder = guestLog.heroFolder;
  EXPECT_TRUE(fs::is_regular_file(guestFolder / "Characters" / "Ян" / "Ян.hed"));
  EXPECT_NE(guestFolder, hostFolder);
  EXPECT_EQ(hostLog.accepted, 0) << "the guest has not said yes";

  guest->acceptDuel();
  hub.deliver();
  ASSERT_EQ(hostLog.accepted, 1);
  // The host starts with the digest of its untouched battle, so the guest can tell before the
  // first click whether both games begin alike.
  host->startBattle(hostLog.battle.digest());
  hub.deliver();
  ASSERT_EQ(guestLog.seeds.size(), 1u);
  EXPECT_EQ(guestLog.seeds[0], host->seed()) << "both games draw from one seed";

  // Each player's clicks, in the host's order, run on both sides.
  hostPlays("Image4");
  // The guest's click is a request: the host is told of it, and it counts as a turn once the host
  // plays it and sends it back with a number.
  guest->click("Image18");
  hub.deliver();
  EXPECT_EQ(hostLog.clicks, std::vector<std::string>{"Image18"});
  EXPECT_TRUE(guestLog.actions.size() == 1) << "the guest's own click runs when it comes back";
  // Both fake battles are to be decided by their second click. Image4 was the first, so the
  // Image18 now waiting is the deciding one.
  hostLog.battle.decidedAfter = guestLog.battle.decidedAfter = 2;
  // True tells the session that this click decides the battle. The host is settled only when the
  // guest has confirmed it.
  host->played("Image18", hostLog.battle.click("Image18"), true);
  hub.deliver();
  EXPECT_EQ(guestLog.actions, (std::vector<std::string>{"Image4", "Image18"}));
  EXPECT_EQ(guestLog.settled, 1);
  EXPECT_EQ(hostLog.settled, 1) << "the guest confirmed the deciding click";
  EXPECT_EQ(guestEnd(), "Бой окончен.");
  EXPECT_EQ(guest->state(), net::GuestSession::State::Ended);
  EXPECT_TRUE(hostLog.ended.empty()) << "the host chose the end";
  // Both folders are gone although the session objects still exist, so the cleaning up belongs to
  // the duel's end and not to a destructor.
  EXPECT_FALSE(fs::exists(hostFolder)) << "the other side's files go with the duel";
  EXPECT_FALSE(fs::exists(guestFolder));
}

TEST_F(DuelTest, NeitherSideChoosesTheSeedAlone) {
  toBattle();
  const net::Seed first = host->seed();
  EXPECT_EQ(guestLog.seeds.at(0), first);
  guest->end();
  hub.deliver();
  // The logs are emptied after the first duel's end has been delivered, so what is seen below
  // comes from the second. toBattle sets the logs to play again and replaces both sessions.
  hostLog = {};
  guestLog = {};
  toBattle();
  EXPECT_NE(host->seed(), first) << "fresh secrets on both sides, so a fresh seed";
}

TEST_F(DuelTest, ARefusedCharacterMayBeFollowedByAnother) {
  openHost();
  join();
  guest->sendCharacter(Rat());
  hub.deliver();
  host->refuseCharacter("Строка 5 файла не число");
  hub.deliver();
  EXPECT_EQ(guestLog.refused, std::vector<std::string>{"Строка 5 файла не число"});
  // A refusal takes the guest back to Joined, from where it may send another character without
  // joining again.
  EXPECT_EQ(guest->state(), net::GuestSession::State::Joined);
  net::DuelCharacter wolf = Rat();
  wolf.name = "Волк";
  guest->sendCharacter(wolf);
  hub.deliver();
  EXPECT_EQ(hostLog.arrived, (std::vector<std::string>{"Крыса", "Волк"}));
  // The refused character leaves nothing behind: the folder the second one came into holds no
  // trace of the first.
  EXPECT_FALSE(fs::exists(hostLog.dataFolder / "Characters" / "Крыса"));
}

TEST_F(DuelTest, AHeroTheGuestCannotLoadIsRefusedAndAnotherMayFollow) {
  openHost();
  join();
  guest->sendCharacter(Rat());
  hub.deliver();
  host->acceptCharacter();
  // The hero may follow the acceptance at once, with no delivery between them; the guest takes
  // both from one batch.
  host->sendHero(Yan());
  hub.deliver();
  guest->refuseHero("Герой не загружается");
  hub.deliver();
  EXPECT_EQ(hostLog.heroRefusals, std::vector<std::string>{"Герой не загружается"});
  // The host falls back by one step only: the guest's character stays accepted and just the hero
  // is sent again.
  EXPECT_EQ(host->state(), net::HostSession::State::CharacterAccepted);
  net::DuelCharacter other = Yan();
  other.name = "Ян2";
  host->sendHero(other);
  hub.deliver();
  EXPECT_EQ(guestLog.heroArrivals, (std::vector<std::string>{"Ян", "Ян2"}));
  EXPECT_FALSE(fs::exists(guestLog.heroFolder / "Characters" / "Ян"));
}

TEST_F(DuelTest, EitherPlayerLeavingEndsItForTheOther) {
  toBattle();
  guest->end();
  hub.deliver();
  EXPECT_EQ(hostEnd(), "Соперник вышел из боя.");
  // The side that leaves gets no ended call of its own; the log tells of ends that come from
  // elsewhere.
  EXPECT_TRUE(guestLog.ended.empty());

  // The second half repeats the duel with the host leaving. The old guest and host go first, so
  // nothing of theirs is left on the network when toBattle opens new ones.
  hostLog = {};
  guestLog = {};
  guest.reset();
  host.reset();
  toBattle();
  host->end(net::EndReason::Closed);
  hub.deliver();
  EXPECT_EQ(guestEnd(), "Соперник вышел из боя.");
}

TEST_F(DuelTest, ThreeWrongCodesPauseTheirAddressAlone) {
  openHost();
  // A well-formed code with other words, so it is the host that refuses it and not the guest's own
  // check of what was typed.
  const std::string wrong = net::ShownCode(net::InvitationCode{{9, 9, 9, 9}});
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A new log for each try, so guestEnd speaks of this attempt and not of an earlier one.
    guestLog = {};
    join(wrong);
    EXPECT_EQ(guestEnd(), "Неверный код приглашения.");
    EXPECT_EQ(guestLog.ended.back().cause, EndCause::Refused);
  }
  guestLog = {};
  join();  // the right code, but from the address that guessed
  // The third wrong code starts the pause, so the fourth try is turned away although its code is
  // right. The host itself goes on waiting.
  EXPECT_EQ(guestEnd(), "Слишком много неверных кодов. Попробуйте через 30 секунд.");
  EXPECT_EQ(host->state(), net::HostSession::State::Waiting);

  // Another address is not paused for it.
  net::MemoryNetwork otherNet{hub, "other"};
  GuestLog otherLog;
  net::GuestSession other(otherNet, otherLog, net::DuelAddress{"host", 47470}, net::ShownCode(code), DuelButtons());
  hub.deliver();
  EXPECT_EQ(otherLog.joins, 1);
  // Three wrong codes and one paused try, in that order. The guest from the other address adds
  // nothing to the list.
  EXPECT_EQ(hostLog.refused, (std::vector<net::Refusal>{net::Refusal::WrongCode, net::Refusal::WrongCode,
                                                        net::Refusal::WrongCode, net::Refusal::Paused}));
}

TEST_F(DuelTest, ThePauseEndsAfterItsTime) {
  openHost();
  const std::string wrong = net::ShownCode(net::InvitationCode{{9, 9, 9, 9}});
  for (int attempt = 0; attempt < 3; ++attempt) join(wrong);
  // Exactly the length of the pause is enough: the address is free at that moment, not a step
  // later.
  hub.advance(net::WrongCodePauseMs);
  guestLog = {};
  join();
  EXPECT_EQ(guestLog.joins, 1);
}

// Hundreds of silent newcomers, reopened as they close, and wrong codes from
// other addresses: the guest with the right code is in within a second.
TEST_F(DuelTest, ACrowdOfNewcomersKeepsTheGuestOutForLessThanASecond) {
  openHost();
  net::MemoryNetwork crowdNet{hub, "crowd"};
  RawPeer crowd(crowdNet);
  // These connections say nothing after connecting. They take up the places of newcomers until the
  // host drops them.
  for (int i = 0; i < 600; ++i) crowdNet.connect("host", 47470);
  std::vector<std::unique_ptr<net::MemoryNetwork>> guessers;
  std::vector<std::unique_ptr<GuestLog>> guesserLogs;
  std::vector<std::unique_ptr<net::GuestSession>> guesses;
  const std::string wrong = net::ShownCode(net::InvitationCode{{9, 9, 9, 9}});
  // Each guesser has an address of its own and guesses once, so none of them reaches the three
  // wrong codes that bring a pause, and the host has twenty exchanges to deal with.
  for (int i = 0; i < 20; ++i) {
    guessers.push_back(std::make_unique<net::MemoryNetwork>(hub, "guesser" + std::to_string(i)));
    guesserLogs.push_back(std::make_unique<GuestLog>());
    // Sessions hold references to their network and log. The three lists are destroyed from last
    // to first, so the guesses go before what they refer to.
    guesses.push_back(std::make_unique<net::GuestSession>(*guessers.back(), *guesserLogs.back(),
                                                          net::DuelAddress{"host", 47470}, wrong, DuelButtons()));
  }
  hub.deliver();
  const tk::Millis start = hub.now();
  join();
  // At most ten steps of 100 ms, one second in all. In each one 50 more silent newcomers connect,
  // so places that fall free are fought over again.
  for (int step = 0; step < 10 && guestLog.joins == 0; ++step) {
    for (int i = 0; i < 50; ++i) crowdNet.connect("host", 47470);
    hub.advance(100);
  }
  EXPECT_EQ(guestLog.joins, 1);
  EXPECT_LE(hub.now() - start, 1000);
  EXPECT_EQ(host->state(), net::HostSession::State::Joined);
}

TEST_F(DuelTest, ANewcomerSilentPastItsTimeIsDropped) {
  openHost();
  RawPeer silent(guestNet);
  guestNet.connect("host", 47470);
  // Tests both sides of the limit: still connected one millisecond before HelloMs, dropped at
  // HelloMs itself.
  hub.advance(net::HelloMs - 1);
  EXPECT_FALSE(silent.isClosed);
  hub.advance(1);
  EXPECT_TRUE(silent.isClosed);
  // The host closes without a word; a newcomer that said nothing gets no reason.
  EXPECT_TRUE(silent.bytes.empty());
}

// A byte now and then holds nobody: a frame begun must be whole in its time,
// whether its record comes a byte at a time or each byte of it in a record.
struct SlowCase {
  const char* label;
  // True seals the frame as one record and sends that record byte by byte; false puts each byte of
  // the frame into a record of its own.
  bool recordByBytes;
};
// GoogleTest finds this function by its name and prints the label for a failing case instead of
// the raw bytes of the struct.
void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.label; }
class SlowFrameTest : public DuelTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowFrameTest, EndsTheDuelInItsTime) {
  openHost();
  RawPeer slow(guestNet);
  guestNet.connect("host", 47470);
  hub.deliver();
  slow.joinWith(code);
  hub.deliver();
  ASSERT_EQ(hostLog.joined, 1);
  const std::string frame = net::Encode(net::CharacterRecord{{"ab", "Крыса"}});
  // The first way leaves the channel with an unfinished record, the second leaves the frame reader
  // with an unfinished frame though every record opened. Both must run into the same time limit.
  const std::string bytes = GetParam().recordByBytes ? slow.end->seal(frame) : frame;
  const tk::Millis start = hub.now();
  // The loop ends with the duel, so the time measured below is when the host gave up, not when the
  // bytes ran out.
  for (std::size_t i = 0; i < bytes.size() && hostLog.ended.empty(); ++i) {
    if (GetParam().recordByBytes)
      slow.sendWire(bytes.substr(i, 1));
    else
      slow.sendRaw(bytes.substr(i, 1));
    // A byte every three seconds keeps the connection from being silent, so the end must come from
    // the limit on a whole frame; the message expected below says as much.
    hub.advance(3000);
  }
  ASSERT_EQ(hostLog.ended.size(), 1u);
  EXPECT_EQ(hostEnd(), "Связь с соперником потеряна: сообщение соперника не пришло целиком вовремя.");
  // The 3000 is the step of the clock: the limit may pass just after a byte, and the test sees it
  // only after the next advance.
  EXPECT_LE(hub.now() - start, net::FrameTime(frame.size()) + 3000);
  EXPECT_TRUE(slow.isClosed);
}

INSTANTIATE_TEST_SUITE_P(Session, SlowFrameTest,
                         ::testing::Values(SlowCase{"ARecordAByteEveryThreeSeconds", true},
                                           SlowCase{"AFrameAByteARecordEveryThreeSeconds", false}),
                         [](const ::testing::TestParamInfo<SlowCase>& param) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so the labels are written without blanks.
                           return std::string(param.param.label);
                         });

TEST_F(DuelTest, ALargeFolderComingSteadilyIsNoSlowFrame) {
  openHost();
  RawPeer raw(guestNet);
  guestNet.connect("host", 47470);
  hub.deliver();
  raw.joinWith(code);
  hub.deliver();
  net::DuelCharacter big = Rat();
  // The picture begins as a real JPEG and is filled up behind it to make the frame long. 200000
  // bytes at 32768 a second are a little over six seconds.
  big.portrait = TinyJpeg() + std::string(200'000, 'x');
  std::string bytes;
  for (const std::string& frame : net::EncodeCharacter(big)) bytes += frame;
  // 32 KiB a second: the portrait alone takes six seconds.
  constexpr std::size_t kSecond = 32u << 10;
  // The cuts fall every 32768 bytes whatever frame is under way, so one piece may end a frame and
  // begin the next. Time passes after each piece, and the larger frame must be given longer for
  // it.
  for (std::size_t at = 0; at < bytes.size(); at += kSecond) {
    raw.sendRaw(bytes.substr(at, kSecond));
    hub.advance(1000);
  }
  EXPECT_TRUE(hostLog.ended.empty()) << hostEnd();
  EXPECT_EQ(hostLog.arrived, std::vector<std::string>{"Крыса"});
}

TEST_F(DuelTest, AGuestWithNoCodeAtAllIsToldBeforeAnythingIsSent) {
  openHost();
  // The text has two words where a code has four. The guest's constructor throws, so join never
  // gets to its delivery; the next line delivers whatever might have been sent all the same.
  EXPECT_THROW(join("кот мост"), tk::Error);
  hub.deliver();
  EXPECT_TRUE(hostLog.refused.empty());
}

TEST_F(DuelTest, ADuelTakesOneGuest) {
  toBattle();
  net::MemoryNetwork thirdNet{hub, "third"};
  GuestLog thirdLog;
  // The third player has the right code and an address with no wrong tries, so the battle under
  // way is the sole reason to refuse it.
  net::GuestSession intruder(thirdNet, thirdLog, net::DuelAddress{"host", 47470}, net::ShownCode(code), DuelButtons());
  hub.deliver();
  ASSERT_EQ(thirdLog.ended.size(), 1u);
  EXPECT_EQ(thirdLog.ended[0].message, "У этого боя уже есть соперник.");
  EXPECT_EQ(host->state(), net::HostSession::State::Battle);
}

TEST_F(DuelTest, AGuestClickingAHeroButtonEndsTheDuelAndNothingIsClicked) {
  // Past the guest's own session, which sends only its player's buttons.
  guestNet.code = code;
  // This hands every frame back as it was, so both sides reach the battle honestly and the
  // injected click is the one thing the guest's session did not send.
  guestNet.rewrite = [](const net::Message&, const std::string& frame) { return frame; };
  toBattle();
  guestNet.inject(1, net::Encode(net::Click{"Image4"}));
  hub.deliver();
  EXPECT_TRUE(hostLog.clicks.empty());
  EXPECT_EQ(hostEnd(), kFaultSaid + "нажата чужая кнопка Image4.");
  EXPECT_EQ(hostLog.ended.back().cause, EndCause::Fault);
  // Both sides see the same end differently: Fault where the wrong message was found, PeerFault
  // where that finding was told.
  EXPECT_EQ(guestLog.ended.back().cause, EndCause::PeerFault);
}

// A guest of its own making: what the host does with what no game of ours
// sends, or with a game that lies.
struct LyingGuestCase {
  const char* label;
  // What the raw guest sends once the host's hero has come; it holds the host's commitment.
  std::vector<net::Message> (*lie)(const net::Commitment& hostCommitment);
  const char* said;
  EndCause cause;
};
void PrintTo(const LyingGuestCase& c, std::ostream* os) { *os << c.label; }

class LyingGuestTest : public DuelTest, public ::testing::WithParamInterface<LyingGuestCase> {};

// The guest's secret and its honest commitment.
const net::Secret kGuestSecret{7, 7, 7};
// The commitment is made for a role as well as a secret, so the one a guest must send is not the
// one a host would send for the same secret.
net::Committed GuestCommitment() { return {net::CommitmentTo(net::Role::Guest, kGuestSecret)}; }

TEST_P(LyingGuestTest, EndsTheDuelOnTheHostWithItsReason) {
  const LyingGuestCase& c = GetParam();
  openHost();
  RawPeer raw(guestNet);
  guestNet.connect("host", 47470);
  hub.deliver();
  raw.joinWith(code);
  hub.deliver();
  ASSERT_EQ(hostLog.joined, 1);
  // The host's commitment is taken from what the raw guest has received. One case sends it
  // straight back, as if it were the guest's own.
  const std::optional<net::Committed> hostCommitment = raw.last<net::Committed>();
  ASSERT_TRUE(hostCommitment);
  for (const net::Message& m : net::CharacterMessages(Rat())) raw.send(m);
  hub.deliver();
  // The character and the hero are settled by hand first, so the case begins with the host waiting
  // for the guest's commitment and secret.
  host->acceptCharacter();
  host->sendHero(Yan());
  hub.deliver();
  hostLog.plays = true;
  // All the case's messages are sent before one delivery. The host stops at the first bad one, and
  // the check for a single end shows that anything behind it adds no second.
  for (const net::Message& m : c.lie(hostCommitment->commitment)) raw.send(m);
  hub.deliver();
  ASSERT_EQ(hostLog.ended.size(), 1u);
  EXPECT_EQ(hostEnd(), c.said);
  EXPECT_EQ(hostLog.ended.back().cause, c.cause);
  EXPECT_EQ(hostLog.settled, 0);
  EXPECT_TRUE(raw.isClosed);
  // The raw guest must have been sent the End with its reason before the connection closed.
  ASSERT_TRUE(raw.last<net::End>());
  EXPECT_EQ(raw.last<net::End>()->reason, net::EndReason::Fault);
}

// The guest's honest way into the battle, its first confirmation included.
std::vector<net::Message> IntoTheBattle() {
  // The secret may be shown only after its commitment. Confirmation 0 stands for the start of the
  // battle, with the digest of a battle where nothing was clicked; clicks count from 1.
  return {GuestCommitment(), net::Revealed{kGuestSecret}, net::Confirmed{0, FakeBattle{}.digest()}};
}

// Puts a case's messages behind the honest way in, so the fault under test is the first one the
// host meets.
std::vector<net::Message> Then(std::vector<net::Message> more) {
  std::vector<net::Message> all = IntoTheBattle();
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Session, LyingGuestTest,
    ::testing::Values(
        LyingGuestCase{
            "EchoesTheHostsCommitment",
            [](const net::Commitment& hosts) -> std::vector<net::Message> { return {net::Committed{hosts}}; },
            "Соперник прислал неверное сообщение, бой прерван: соперник повторил наше обязательство.", EndCause::Fault},
        LyingGuestCase{"CommitsTwice",
                       [](const net::Commitment&) -> std::vector<net::Message> {
                         // The second commitment is the same as the first and is refused all the
                         // same: what counts is that one was already given.
                         return {GuestCommitment(), GuestCommitment()};
                       },
                       "Соперник прислал неверное сообщение, бой прерван: обязательство не к месту.", EndCause::Fault},
        LyingGuestCase{"ShowsAnotherSecretThanItCommittedTo",
                       [](const net::Commitment&) -> std::vector<net::Message> {
                         return {GuestCommitment(), net::Revealed{net::Secret{8}}};
                       },
                       "Соперник прислал неверное сообщение, бой прерван: секрет соперника не тот, что он обещал.",
                       EndCause::Fault},
        LyingGuestCase{
            "ShowsASecretWithNoCommitment",
            [](const net::Commitment&) -> std::vector<net::Message> { return {net::Revealed{kGuestSecret}}; },
            "Соперник прислал неверное сообщение, бой прерван: секрет не к месту.", EndCause::Fault},
        LyingGuestCase{"ConfirmsAnotherStart",
                       [](const net::Commitment&) -> std::vector<net::Message> {
                         // A FakeBattle given a button stands for a battle where that was already
                         // clicked, so its digest differs from that of the start. It is sent for
                         // number 0, hence "after turn 0" in the message.
                         return {GuestCommitment(), net::Revealed{kGuestSecret},
                                 net::Confirmed{0, FakeBattle{{"Image18"}}.digest()}};
                       },
                       "Бой у соперника пошёл не так, как здесь, и прерван: после хода 0.", EndCause::Diverged},
        LyingGuestCase{"ConfirmsAClickWithAWrongDigest",
                       [](const net::Commitment&)
                           -> std::
                               vector<net::Message> {
                                 // The click becomes turn 1 on the host. The digest sent for it is
                                 // that of an untouched battle, as if the guest's game had not run
                                 // the click.
                                 return Then({net::Click{"Image18"}, net::Confirmed{1, FakeBattle{}.digest()}});
                               },
                       "Бой у соперника пошёл не так, как здесь, и прерван: после хода 1.", EndCause::Diverged},
        LyingGuestCase{
            "ConfirmsOutOfOrder",
            [](const net::Commitment&) -> std::
                                           vector<net::Message> {
                                             // Two clicks make turns 1 and 2. The digest for turn
                                             // 2 is right, but turn 1 has not been confirmed yet,
                                             // so the number is refused before any difference
                                             // between the games comes up.
                                             return Then(
                                                 {net::Click{"Image18"}, net::Click{"Image20"},
                                                  net::Confirmed{2, FakeBattle{{"Image18", "Image20"}}.digest()}});
                                           },
            "Соперник прислал неверное сообщение, бой прерван: подтверждение хода 2 не по порядку.", EndCause::Fault},
        LyingGuestCase{
            "ConfirmsWhatWasNeverPlayed",
            [](const net::Commitment&) -> std::
                                           vector<net::Message> {
                                             // No click was sent, so there is no turn 1 to
                                             // confirm, however fitting the digest.
                                             return Then({net::Confirmed{1, FakeBattle{{"Image18"}}.digest()}});
                                           },
            "Соперник прислал неверное сообщение, бой прерван: подтверждение хода 1 не по порядку.", EndCause::Fault},
        LyingGuestCase{"ClicksAHerosButton",
                       [](const net::Commitment&) -> std::vector<net::Message> { return Then({net::Click{"Image4"}}); },
                       "Соперник прислал неверное сообщение, бой прерван: нажата чужая кнопка Image4.",
                       EndCause::Fault},
        LyingGuestCase{"SaysTheBattleIsOver",
                       [](const net::Commitment&)
                           -> std::vector<net::Message> { return Then({net::End{net::EndReason::BattleOver}}); },
                       "Соперник прислал неверное сообщение, бой прерван: конец боя, который здесь не решён.",
                       EndCause::Fault}));

// A host of its own making, played by hand to the battle: what the guest does
// with what no game of ours sends, or with a host that lies.
class LyingHostTest : public DuelTest {
 protected:
  LyingHostTest() : raw(hostNet) {
    // The raw host must listen and know the code before join, which connects and delivers the
    // whole exchange at once.
    hostNet.listen(47470);
    guestLog.plays = true;
    raw.hostWith(code);
    join();
    // The host commits to its secret before the character is accepted, and shows it only in start,
    // when the guest is bound to its own.
    raw.send(net::Committed{net::CommitmentTo(net::Role::Host, secret)});
    hub.deliver();
    raw.send(net::CharacterAccepted{});
    // The hero is sent piece by piece as a real host would, and the guest's log, set to play,
    // answers it. The constructor ends with the guest waiting for the secret.
    for (const net::Message& m : net::CharacterMessages(Yan())) raw.send(m);
    hub.deliver();
  }
  // The honest rest of the way into the battle.
  void start() {
    // The secret has to go before the start: a BattleStart without it is a fault, as
    // AStartBeforeItsSecret shows.
    raw.send(net::Revealed{secret});
    raw.send(net::BattleStart{FakeBattle{}.digest()});
    hub.deliver();
    ASSERT_EQ(guest->state(), net::GuestSession::State::Battle);
  }
  void sends(const std::vector<net::Message>& messages) {
    for (const net::Message& m : messages) raw.send(m);
    hub.deliver();
  }
  // The guest ended the duel with that message and told the host why.
  void endedWith(const std::string& said, EndCause cause) {
    ASSERT_EQ(guestLog.ended.size(), 1u);
    EXPECT_EQ(guestEnd(), said);
    EXPECT_EQ(guestLog.ended.back().cause, cause);
    // Besides the message this checks that no result was settled, so it does not suit a duel that
    // was decided before it was broken off.
    EXPECT_EQ(guestLog.settled, 0);
    ASSERT_TRUE(raw.last<net::End>());
    EXPECT_EQ(raw.last<net::End>()->reason, net::EndReason::Fault);
  }

  const net::Secret secret{5, 5, 5};
  RawPeer raw;
};

TEST_F(LyingHostTest, TheHonestWayInIsTaken) {
  start();
  ASSERT_EQ(guestLog.seeds.size(), 1u);
  ASSERT_TRUE(raw.last<net::Revealed>());
  // Both secrets go into the seed, the host's first. The test works it out from what crossed the
  // channel, without asking the guest's session.
  EXPECT_EQ(guestLog.seeds[0], net::CombinedSeed(secret, raw.last<net::Revealed>()->secret));
  ASSERT_TRUE(raw.last<net::Confirmed>());
  EXPECT_EQ(raw.last<net::Confirmed>()->sequence, 0u);
}

TEST_F(LyingHostTest, AWindowChangeOfTheOldProtocolIsUnknown) {
  start();
  // The length 3 is given to the string outright, because the payload begins with a zero byte and
  // would otherwise end there.
  raw.sendRaw(Header(3, 0x21) + std::string("\x00\x01X", 3));
  hub.deliver();
  endedWith(kFaultSaid + "неизвестное сообщение 0x21.", EndCause::Fault);
}

TEST_F(LyingHostTest, TheEndOfABattleNotDecidedHere) {
  start();
  // The guest believes in an end by battle only if its own copy of the battle is decided, so a
  // host cannot claim a win early.
  sends({net::End{net::EndReason::BattleOver}});
  endedWith(kFaultSaid + "конец боя, который здесь не решён.", EndCause::Fault);
}

TEST_F(LyingHostTest, AnActionWithAnotherDigest) {
  start();
  // The number and the button are both in order. What differs is the digest, taken from a battle
  // where Image7 was clicked instead of Image4.
  sends({net::Action{1, "Image4", FakeBattle{{"Image7"}}.digest()}});
  endedWith("Бой у соперника пошёл не так, как здесь, и прерван: после хода 1.", EndCause::Diverged);
}

TEST_F(LyingHostTest, TheGuestsClicksReordered) {
  start();
  guest->click("Image18");
  guest->click("Image20");
  hub.deliver();
  // The guest has Image18 and then Image20 outstanding, and the second comes back first. The
  // digest fits Image20, so the order of the clicks is the one thing wrong.
  sends({net::Action{1, "Image20", FakeBattle{{"Image20"}}.digest()}});
  endedWith(kFaultSaid + "наше нажатие Image20 не по порядку.", EndCause::Fault);
  EXPECT_TRUE(guestLog.actions.empty()) << "nothing of it ran";
}

TEST_F(LyingHostTest, AClickOfTheGuestsItNeverMade) {
  start();
  // The guest has no click outstanding, so one of its own buttons coming back matches nothing,
  // even with the right number and digest.
  sends({net::Action{1, "Image18", FakeBattle{{"Image18"}}.digest()}});
  endedWith(kFaultSaid + "наше нажатие Image18 не по порядку.", EndCause::Fault);
}

TEST_F(LyingHostTest, AnActionOutOfItsNumber) {
  start();
  // The first action has to be number 1. The digest belongs to a single click, so the gap in the
  // numbers is what is refused.
  sends({net::Action{2, "Image4", FakeBattle{{"Image4"}}.digest()}});
  endedWith(kFaultSaid + "ход 2 не по порядку.", EndCause::Fault);
}

TEST_F(LyingHostTest, AButtonOfNeitherPlayer) {
  start();
  sends({net::Action{1, "Image1", FakeBattle{{"Image1"}}.digest()}});
  endedWith(kFaultSaid + "нажата чужая кнопка Image1.", EndCause::Fault);
}

TEST_F(LyingHostTest, AnotherStart) {
  // The steps are sent by hand, since start insists on reaching the battle. The digest is that of
  // a battle with one click already made.
  raw.send(net::Revealed{secret});
  sends({net::BattleStart{FakeBattle{{"Image4"}}.digest()}});
  endedWith("Бой у соперника пошёл не так, как здесь, и прерван: с самого начала.", EndCause::Diverged);
}

TEST_F(LyingHostTest, AStartBeforeItsSecret) {
  sends({net::BattleStart{FakeBattle{}.digest()}});
  endedWith(kFaultSaid + "начало боя не к месту.", EndCause::Fault);
}

TEST_F(LyingHostTest, AnotherSecretThanItCommittedTo) {
  // The commitment sent while setting up was to another secret, so the guest finds the mismatch as
  // soon as this one is shown.
  sends({net::Revealed{net::Secret{6}}});
  endedWith(kFaultSaid + "секрет соперника не тот, что он обещал.", EndCause::Fault);
}

TEST_F(LyingHostTest, TheGuestsOwnCommitmentEchoed) {
  // A second host in front of the same guest, which echoes the guest's commitment.
  guest.reset();
  // The log is emptied so that the single end counted below belongs to this second duel. The
  // network still listens from the setting up.
  guestLog = {};
  RawPeer echo(hostNet);
  echo.hostWith(code);
  join();
  const std::optional<net::Committed> guests = echo.last<net::Committed>();
  ASSERT_TRUE(guests);
  echo.send(*guests);
  hub.deliver();
  ASSERT_EQ(guestLog.ended.size(), 1u);
  EXPECT_EQ(guestEnd(), kFaultSaid + "соперник повторил наше обязательство.");
}

TEST_F(LyingHostTest, ActionsAfterTheDecidedBattle) {
  start();
  // Set after the start, so the next action, the first of the battle, decides it in the guest's
  // copy.
  guestLog.battle.decidedAfter = 1;
  sends({net::Action{1, "Image4", FakeBattle{{"Image4"}}.digest()}});
  EXPECT_EQ(guestLog.settled, 1);
  // The number and the digest fit a second click, so the action is refused for coming after the
  // decision and for nothing else.
  sends({net::Action{2, "Image4", FakeBattle{{"Image4", "Image4"}}.digest()}});
  EXPECT_EQ(guestEnd(), kFaultSaid + "сообщение Action после боя.");
  EXPECT_EQ(guestLog.settled, 1) << "what was settled stays settled";
}

TEST_F(DuelTest, AHostThatIsNoDuelHostIsToldApart) {
  RawPeer raw(hostNet);
  hostNet.listen(47470);
  join();
  // Another program's greeting is bytes that make no frame of this protocol. The guest must call
  // it a fault, not a lost connection.
  raw.sendRaw("SSH-2.0-OpenSSH_9.2\r\n");
  hub.deliver();
  EXPECT_EQ(guestLog.ended.back().cause, EndCause::Fault);
}

TEST_F(DuelTest, APulledCableEndsTheDuelOnBothSidesWithinFiveSeconds) {
  toBattle();
  hub.advance(10'000);  // an idle minute's first seconds: the keep-alive holds it
  EXPECT_TRUE(hostLog.ended.empty() && guestLog.ended.empty());
  const tk::Millis cut = hub.now();
  // Nobody is told of the cut: each side has to notice by itself that it no longer hears the
  // other.
  hostNet.cut();
  tk::Millis hostAt = 0, guestAt = 0;
  // Time is noted to 100 ms, and 0 stands for not ended yet. The loop runs past the allowed five
  // seconds, so a late end is measured as late.
  for (tk::Millis t = 0; t <= 6000 && (!hostAt || !guestAt); t += 100) {
    hub.advance(100);
    if (!hostAt && !hostLog.ended.empty()) hostAt = hub.now() - cut;
    if (!guestAt && !guestLog.ended.empty()) guestAt = hub.now() - cut;
  }
  // The last ping may have come up to KeepAliveMs before the cut, so the silence can run out that
  // much earlier than SilenceMs after it. The 100 is the step of the loop.
  EXPECT_GT(hostAt, net::SilenceMs - net::KeepAliveMs - 100);
  EXPECT_LE(hostAt, 5000);
  EXPECT_LE(guestAt, 5000);
  EXPECT_EQ(hostEnd(), "Связь с соперником потеряна.");
  EXPECT_EQ(guestEnd(), "Связь с соперником потеряна.");
}

TEST_F(DuelTest, AnIdleDuelWakesOnlyForItsKeepAlive) {
  toBattle();
  const std::uint64_t hostBefore = host->bytesSent(), guestBefore = guest->bytesSent();
  hub.advance(60'000);
  // Each ping in a record of its own.
  const std::uint64_t ping = net::Encode(net::Ping{}).size() + net::RecordHeaderBytes + net::RecordTagBytes;
  // The clock moves a minute, so one ping is due for each whole KeepAliveMs in it, on each side.
  const std::uint64_t pings = 60'000 / net::KeepAliveMs;
  EXPECT_EQ((host->bytesSent() - hostBefore) / ping, pings);
  EXPECT_EQ((guest->bytesSent() - guestBefore) / ping, pings);
  EXPECT_TRUE(hostLog.ended.empty() && guestLog.ended.empty());
}

TEST_F(DuelTest, AKilledProcessEndsTheDuelForTheOtherAtOnce) {
  toBattle();
  // Unlike a cut, a killed process is noticed with no time passing: the delivery alone ends the
  // duel for the guest.
  hostNet.kill();
  hub.deliver();
  EXPECT_EQ(guestEnd(), "Связь с соперником потеряна.");

  // The other direction runs on a hub of its own, as the first network is dead. The duel stops
  // after joining and needs no buttons for a battle.
  net::MemoryHub otherHub;
  net::MemoryNetwork h{otherHub, "host"}, g{otherHub, "guest"};
  HostLog log;
  GuestLog guestSideLog;
  net::HostSession otherHost(h, log, net::HostSession::Settings{47470, {}, code});
  net::GuestSession otherGuest(g, guestSideLog, net::DuelAddress{"host", 47470}, net::ShownCode(code), DuelButtons());
  otherHub.deliver();
  g.kill();
  otherHub.deliver();
  ASSERT_EQ(log.ended.size(), 1u);
  EXPECT_EQ(log.ended[0].cause, EndCause::Dropped);
}

TEST_F(DuelTest, AStrangerAnnouncingALargeFrameIsDroppedFromItsHeader) {
  openHost();
  RawPeer big(guestNet);
  guestNet.connect("host", 47470);
  hub.deliver();
  // The length would do for a folder's picture, but this peer has not proved the code. The header
  // alone gets it dropped, with no byte of the payload sent.
  big.sendRaw(Header(static_cast<std::uint32_t>(net::MaxFolderPictureBytes), 0x13));
  hub.deliver();
  EXPECT_TRUE(big.isClosed);
  // The host goes on waiting, so a stranger's bad frame does not cost it the duel.
  EXPECT_EQ(host->state(), net::HostSession::State::Waiting);
}

TEST_F(DuelTest, AGuestThatReachesNobodySaysSo) {
  // Nobody listens yet, so the connection itself fails and the guest is told on delivery.
  join();
  EXPECT_EQ(guestEnd(), "Не удалось подключиться к сопернику: по этому адресу никто не ждёт соперника.");

  guestLog = {};
  RawPeer mute(hostNet);
  // Now the connection succeeds but nothing answers the guest. It gives up after WelcomeMs, with
  // another reason.
  hostNet.listen(47470);
  join();
  hub.advance(net::WelcomeMs);
  EXPECT_EQ(guestEnd(), "Не удалось подключиться к сопернику: нет ответа.");
}

TEST_F(DuelTest, ATakenPortIsToldInRussian) {
  openHost();
  // A second network under the same address shares its ports, as two programs on one machine do.
  net::MemoryNetwork sameMachine{hub, "host"};
  HostLog log;
  try {
    // The constructor opens the port, so the failure comes out of it as an exception and no
    // session is left behind.
    net::HostSession second(sameMachine, log, net::HostSession::Settings{47470, {}, code});
    ADD_FAILURE() << "two hosts on one port";
  } catch (const tk::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Не удалось открыть порт 47470: Address already in use");
  }
}

// Malformed or misplaced frames from a guest of its own making.
struct BadGuestCase {
  const char* label;
  bool inBattle;
  // Sent just as it stands, whole or not. OversizedClick announces 100 bytes and sends none, so
  // the header must be enough to refuse it. MalformedClick has the payload 00 05 I: five letters
  // promised, one there.
  std::string bytes;
  const char* reason;
};
void PrintTo(const BadGuestCase& c, std::ostream* os) { *os << c.label; }

class BadGuestTest : public DuelTest, public ::testing::WithParamInterface<BadGuestCase> {};

TEST_P(BadGuestTest, EndsTheDuelOnTheHostWithItsReason) {
  const BadGuestCase& c = GetParam();
  openHost();
  RawPeer raw(guestNet);
  guestNet.connect("host", 47470);
  hub.deliver();
  raw.joinWith(code);
  hub.deliver();
  ASSERT_EQ(hostLog.joined, 1);
  if (c.inBattle) {
    // The log plays the host's part for these cases alone; in the others nothing but the exchange
    // has happened when the bad bytes come.
    hostLog.plays = true;
    raw.send(GuestCommitment());
    for (const net::Message& m : net::CharacterMessages(Rat())) raw.send(m);
    hub.deliver();
    // The secret waits for the delivery above, so that the host has already taken the commitment
    // and the character.
    raw.send(net::Revealed{kGuestSecret});
    hub.deliver();
    ASSERT_EQ(host->state(), net::HostSession::State::Battle);
  }
  raw.sendRaw(c.bytes);
  hub.deliver();
  // Reasons stand in the table without the common beginning and the full stop, which are added
  // here.
  EXPECT_EQ(hostEnd(), kFaultSaid + c.reason + ".");
  EXPECT_TRUE(hostLog.clicks.empty());
  EXPECT_TRUE(raw.isClosed);
  ASSERT_TRUE(raw.last<net::End>());
  EXPECT_EQ(raw.last<net::End>()->reason, net::EndReason::Fault);
}

INSTANTIATE_TEST_SUITE_P(
    Session, BadGuestTest,
    ::testing::Values(
        BadGuestCase{"UnknownType", true, Header(0, 0x66), "неизвестное сообщение 0x66"},
        BadGuestCase{"OversizedClick", true, Header(100, 0x30), "слишком длинное сообщение Click"},
        BadGuestCase{"MalformedClick", true,
                     Header(3, 0x30) + std::string("\x00\x05"
                                                   "I",
                                                   3),
                     "сообщение оборвано на поле button"},
        BadGuestCase{"ClickBeforeTheBattle", false, net::Encode(net::Click{"Image18"}), "нажатие до начала боя"},
        BadGuestCase{"RecordBeforeItsBegin", false, net::Encode(net::CharacterRecord{{"a"}}),
                     "части папки персонажа не по порядку"},
        BadGuestCase{"ACharacterInTheBattle", true, net::Encode(net::CharacterBegin{"Волк"}), "персонаж не к месту"},
        BadGuestCase{"HelloAgain", true, net::Encode(net::Hello{1, "аист"}), "сообщение Hello не к месту"},
        BadGuestCase{"TheHostsOwnWords", true, net::Encode(net::Action{1, "Image18", {}}),
                     "сообщение Action не к месту"}));

// Misplaced frames from a host of its own making, before the battle.
struct BadHostCase {
  const char* label;
  // Sent in order before one delivery. In AHeroNameOnceTheHeroCame the first five messages are
  // honest and just the last is out of place.
  std::vector<net::Message> messages;
  const char* reason;
};
void PrintTo(const BadHostCase& c, std::ostream* os) { *os << c.label; }

class BadHostTest : public DuelTest, public ::testing::WithParamInterface<BadHostCase> {};

TEST_P(BadHostTest, EndsTheDuelOnTheGuestWithItsReason) {
  const BadHostCase& c = GetParam();
  RawPeer raw(hostNet);
  hostNet.listen(47470);
  raw.hostWith(code);
  join();
  // The character is under way before the bad messages come, so a start or a hero is refused for
  // the missing acceptance, not for a missing character.
  guest->sendCharacter(Rat());
  hub.deliver();
  for (const net::Message& m : c.messages) raw.send(m);
  hub.deliver();
  EXPECT_EQ(guestEnd(), kFaultSaid + c.reason + ".");
  EXPECT_TRUE(guestLog.actions.empty());
  ASSERT_TRUE(raw.last<net::End>());
  EXPECT_EQ(raw.last<net::End>()->reason, net::EndReason::Fault);
}

INSTANTIATE_TEST_SUITE_P(
    Session, BadHostTest,
    ::testing::Values(BadHostCase{"AnActionBeforeTheBattle", {net::Action{1, "Image4", {}}}, "ход до начала боя"},
                      BadHostCase{"StartBeforeTheCharacterIsTaken", {net::BattleStart{}}, "начало боя не к месту"},
                      BadHostCase{"AHeroBeforeTheCharacterIsTaken", {net::CharacterBegin{"Ян"}}, "герой не к месту"},
                      BadHostCase{"AClick", {net::Click{"Image4"}}, "сообщение Click не к месту"},
                      BadHostCase{
                          "AHeroNameOnceTheHeroCame",
                          {net::CharacterAccepted{}, net::CharacterBegin{"Ян"}, net::CharacterRecord{{"ab", "Ян"}},
                           net::CharacterPortrait{TinyJpeg()}, net::CharacterEnd{}, net::HeroName{"Ян"}},
                          "имя героя не к месту"},
                      BadHostCase{"AWelcomeAgain", {net::Welcome{}}, "сообщение Welcome не к месту"}));

}  // namespace
}  // namespace velloran::testing

namespace velloran::testing {
namespace {

// Said when the records themselves were changed on the way or the code was not proved, unlike
// kFaultSaid, which blames the other player's messages.
const std::string kTamperedSaid = "Связь с соперником нарушена, бой прерван: ";

// What a path that knows no code does to the records one side sends in the
// battle; the other side ends the duel saying what it saw.
struct PathFault {
  const char* label;
  // Whose records are altered. The other side is the one that must notice.
  bool fromHost;
  // A function that makes the function put on the wire. What the inner one remembers, such as
  // whether it has acted, starts afresh each time a test asks for it.
  std::function<std::function<std::string(std::string_view)>()> path;
  const char* said;
};
void PrintTo(const PathFault& c, std::ostream* os) { *os << c.label; }

class PathFaultTest : public DuelTest, public ::testing::WithParamInterface<PathFault> {};

TEST_P(PathFaultTest, EndsTheDuelWithWhatThePathDid) {
  const PathFault& c = GetParam();
  // The path goes bad only after the battle is reached, so the exchange and the way in are
  // untouched.
  toBattle();
  (c.fromHost ? hostNet : guestNet).wire = c.path();
  // Two messages are needed: a dropped record shows only when the next one brings a number too
  // high, and a swap takes two.
  for (int i = 0; i < 2; ++i) {
    if (c.fromHost)
      hostPlays("Image4");
    else
      guest->click("Image18");
    hub.deliver();
  }
  // The side that receives the altered records finds the fault; the sender hears of it below.
  const std::vector<net::DuelEnd>& ended = c.fromHost ? guestLog.ended : hostLog.ended;
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].message, kTamperedSaid + c.said + ".");
  EXPECT_EQ(ended[0].cause, EndCause::Tampered);
  // It tells the other side so, which took nothing that did not open.
  const std::vector<net::DuelEnd>& told = c.fromHost ? hostLog.ended : guestLog.ended;
  // The records in the other direction are untouched, so the side with the broken channel can
  // still seal its reason and the other can open it.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].cause, EndCause::PeerFault);
  // This holds for the replayed record as well. Its first copy is genuine, but both copies arrive
  // as one string and none of it may run.
  EXPECT_EQ(c.fromHost ? guestLog.actions.size() : hostLog.clicks.size(), 0u) << "nothing of it ran";
}

// The first record the side sends gets `change`; the rest go as they are.
std::function<std::function<std::string(std::string_view)>()> First(std::string (*change)(std::string)) {
  return [change] {
    // The flag lives inside the lambda, which is mutable so that it can be changed between calls.
    return [change, done = false](std::string_view bytes) mutable {
      if (done) return std::string(bytes);
      done = true;
      return change(std::string(bytes));
    };
  };
}

INSTANTIATE_TEST_SUITE_P(
    Session, PathFaultTest,
    ::testing::Values(PathFault{"ABitFlippedInAnAction", true, First([](std::string r) {
                                  // Counted from the end to pass over the 16-byte tag: the flipped
                                  // bit is in the sealed action, four bytes before the tag begins.
                                  r[r.size() - 20] = static_cast<char>(r[r.size() - 20] ^ 0x10);
                                  return r;
                                }),
                                "сообщение изменено в пути"},
                      PathFault{"ABitFlippedInAClick", false, First([](std::string r) {
                                  // The first byte behind the header, so length and number stay
                                  // right and the tag alone shows the change.
                                  r[net::RecordHeaderBytes] = static_cast<char>(r[net::RecordHeaderBytes] ^ 1);
                                  return r;
                                }),
                                "сообщение изменено в пути"},
                      PathFault{"ARecordDropped", true, First([](std::string) { return std::string(); }),
                                "сообщение потеряно или переставлено в пути"},
                      PathFault{"ARecordReplayed", false, First([](std::string r) { return r + r; }),
                                "сообщение повторено в пути"},
                      PathFault{"TwoRecordsSwapped", true,
                                [] {
                                  // The first record is kept back and nothing goes out. The second
                                  // goes out with the first behind it, and later ones pass
                                  // unchanged. The receiver meets the higher number first and so
                                  // reports a loss.
                                  return [n = 0, held = std::string()](std::string_view bytes) mutable {
                                    if (++n == 1) {
                                      held = bytes;
                                      return std::string();
                                    }
                                    return n == 2 ? std::string(bytes) + held : std::string(bytes);
                                  };
                                },
                                "сообщение потеряно или переставлено в пути"},
                      PathFault{"ALengthBeyondARecord", true, First([](std::string r) {
                                  // The length goes highest byte first, so 7F in the second byte
                                  // makes it at least 0x7F0000, over eight million and far beyond
                                  // one record.
                                  r[1] = '\x7F';
                                  return r;
                                }),
                                "слишком длинная зашифрованная запись"}),
    [](const ::testing::TestParamInfo<PathFault>& param) { return std::string(param.param.label); });

// Everything both sides send in a whole duel, the exchange included, holds
// nothing of the code: not its text, nor a word of it, nor its bytes.
TEST_F(DuelTest, TheCodeNeverCrossesTheWire) {
  std::string wire;
  const auto keep = [&wire](std::string_view bytes) {
    wire += bytes;
    return std::string(bytes);
  };
  // Set before toBattle, so the wire is kept from the first Hello on. The pieces are passed along
  // unchanged.
  hostNet.wire = guestNet.wire = keep;
  toBattle();
  hostPlays("Image4");
  guest->click("Image18");
  hub.deliver();
  // An empty or nearly empty wire would pass every search below, so the test first makes sure that
  // a duel was recorded.
  ASSERT_GT(wire.size(), 1000u);
  EXPECT_EQ(wire.find(net::ShownCode(code)), std::string::npos);
  // The code is looked for as shown, word by word and as its four numbers in a row, since any of
  // these could be turned back into it.
  for (std::uint8_t word : code.words) EXPECT_EQ(wire.find(net::CodeWordList[word]), std::string::npos);
  EXPECT_EQ(wire.find(std::string(code.words.begin(), code.words.end())), std::string::npos);
}

// A guest's exchange recorded on the path and played again: the host's answer
// is new, so the old proof is a wrong code, counted as any other.
TEST_F(DuelTest, ARecordedExchangeReplayedToTheHostIsAWrongCode) {
  std::vector<std::string> recorded;
  // The hook sees one call for each piece sent, so the list keeps the steps of the exchange apart
  // and they can be played one at a time.
  guestNet.wire = [&recorded](std::string_view bytes) {
    recorded.emplace_back(bytes);
    return std::string(bytes);
  };
  openHost();
  join();
  ASSERT_EQ(hostLog.joined, 1);
  // The guest's first three pieces are its Hello, its offer and its proof, which are the ones
  // played again below.
  ASSERT_GE(recorded.size(), 3u);
  guest.reset();
  hostLog = {};
  // The new host has the same code, so the replay fails for the exchange being a new one and not
  // for a changed code.
  openHost();
  net::MemoryNetwork thief{hub, "thief"};
  RawPeer replay(thief);
  thief.connect("host", 47470);
  hub.deliver();
  for (std::size_t i = 0; i < 3; ++i) {
    replay.sendWire(recorded[i]);
    // The host must answer each step before the next comes, or a later piece would arrive out of
    // its turn.
    hub.deliver();
  }
  EXPECT_EQ(hostLog.joined, 0);
  EXPECT_EQ(hostLog.refused, std::vector<net::Refusal>{net::Refusal::WrongCode});
  ASSERT_TRUE(replay.last<net::Refused>());
  EXPECT_EQ(replay.last<net::Refused>()->reason, net::Refusal::WrongCode);
  EXPECT_TRUE(replay.isClosed);
}

// A host's side of an exchange played again to a new guest: its answer is
// taken, but nothing sealed for another exchange's keys opens.
TEST_F(DuelTest, ARecordedExchangeReplayedToTheGuestOpensNothing) {
  std::vector<std::string> recorded;
  hostNet.wire = [&recorded](std::string_view bytes) {
    recorded.emplace_back(bytes);
    return std::string(bytes);
  };
  openHost();
  // The name gives the host something to send under the keys, so the recording holds sealed
  // records and not the exchange alone.
  host->setHeroName("Ян");
  join();
  ASSERT_EQ(guestLog.joins, 1);
  host.reset();
  guest.reset();
  guestLog = {};
  RawPeer replay(hostNet);
  // Recording stops here, so that nothing played below is added to the list the loop is walking
  // through.
  hostNet.wire = nullptr;
  hostNet.listen(47470);
  join();
  // The first two pieces are delivered one at a time, as the guest has to answer them. The rest
  // pile up and are delivered together after the loop.
  for (std::size_t i = 0; i < recorded.size() && guestLog.ended.empty(); ++i) {
    replay.sendWire(recorded[i]);
    // The Welcome, the answer, then what follows the proof.
    if (i < 2) hub.deliver();
  }
  hub.deliver();
  // The join is not reported on the strength of the old answer: the guest waits for something
  // sealed with this exchange's keys, and the recorded records fail their tags.
  EXPECT_EQ(guestLog.joins, 0);
  EXPECT_EQ(guestEnd(), kTamperedSaid + "сообщение изменено в пути.");
}

TEST_F(DuelTest, AHostThatNeverProvesTheCodeIsNoHost) {
  RawPeer raw(hostNet);
  hostNet.listen(47470);
  raw.hostWith(code);
  // The raw host knows the code and does all else properly, so the wrong proof is the one thing
  // the guest can object to.
  raw.end->wrongProof = true;
  join();
  EXPECT_EQ(guestLog.joins, 0);
  EXPECT_EQ(guestEnd(), kTamperedSaid + "соперник не подтвердил код приглашения.");
  EXPECT_EQ(guestLog.ended.back().cause, EndCause::Tampered);
}

// A game of the version before sends its code in the clear: the host refuses
// it as another version without reading the code, so it counts as no try.
TEST_F(DuelTest, AnOldGuestIsToldAnotherVersionAndItsCodeIsNeverChecked) {
  openHost();
  // One try more than would bring a pause, so if these counted as wrong codes the honest join at
  // the end would be refused.
  for (int attempt = 0; attempt < net::WrongCodesBeforePause + 1; ++attempt) {
    RawPeer old(guestNet);
    guestNet.connect("host", 47470);
    hub.deliver();
    // The first try carries the right code and the others a wrong one. All get the same answer,
    // which shows that the version decides before the code is looked at.
    old.send(net::Hello{2, net::ShownCode(attempt == 0 ? code : net::InvitationCode{{9, 9, 9, 9}})});
    hub.deliver();
    ASSERT_TRUE(old.last<net::Refused>());
    EXPECT_EQ(old.last<net::Refused>()->reason, net::Refusal::Version);
    EXPECT_TRUE(old.isClosed);
  }
  EXPECT_EQ(hostLog.refused, std::vector<net::Refusal>(net::WrongCodesBeforePause + 1, net::Refusal::Version));
  join();
  EXPECT_EQ(guestLog.joins, 1) << "the address was never paused";
}

// An old host reads the Hello as its own, finds another version and says so.
TEST_F(DuelTest, AnOldHostRefusesTheHelloAsAnotherVersion) {
  RawPeer old(hostNet);
  hostNet.listen(47470);
  join();
  net::FrameReader reader;
  // The old host is played by reading the raw bytes as plain frames. They must make exactly one
  // whole Hello.
  reader.feed(old.bytes);
  const auto frame = reader.next();
  ASSERT_TRUE(frame);
  EXPECT_EQ(reader.pending(), 0u) << "nothing behind the Hello until the host answers";
  const auto hello = std::get<net::Hello>(net::Decode(*frame));
  EXPECT_EQ(hello.version, 3);
  // The field is still there, so an old host can read the frame, but it is empty and gives nothing
  // of the code away.
  EXPECT_EQ(hello.code, "");
  old.send(net::Refused{net::Refusal::Version});
  hub.deliver();
  EXPECT_EQ(guestEnd(), "У соперника другая версия игры.");
}

// A newcomer that stops at a step of the exchange holds a place no longer
// than one that says no Hello.
struct Stall {
  const char* label;
  // 1 stops after the Hello and 2 after the offer; the proof is sent in neither case.
  int steps;  // of the guest's: the Hello, the offer
};
void PrintTo(const Stall& c, std::ostream* os) { *os << c.label; }
class StallTest : public DuelTest, public ::testing::WithParamInterface<Stall> {};

TEST_P(StallTest, IsDroppedInTheHellosTime) {
  openHost();
  RawPeer staller(guestNet);
  guestNet.connect("host", 47470);
  hub.deliver();
  // The exchange is made over the same Hello bytes that are sent, as the two sides must agree on
  // what was said.
  net::GuestExchange exchange(code, HandEnd::Hello());
  staller.sendWire(HandEnd::Hello());
  hub.deliver();
  if (GetParam().steps > 1) {
    staller.sendWire(net::Encode(net::KeyOffer{exchange.offer()}));
    hub.deliver();
  }
  // Still connected after the step, so the step itself was taken and it is the time that closes
  // the connection later.
  ASSERT_FALSE(staller.isClosed);
  // The clock has not moved since the connection was made, so this measures HelloMs from there, to
  // the millisecond.
  hub.advance(net::HelloMs - 1);
  EXPECT_FALSE(staller.isClosed);
  hub.advance(1);
  EXPECT_TRUE(staller.isClosed);
  EXPECT_EQ(hostLog.joined, 0);
  EXPECT_TRUE(hostLog.refused.empty()) << "no try counted";
}

INSTANTIATE_TEST_SUITE_P(Session, StallTest, ::testing::Values(Stall{"AfterItsHello", 1}, Stall{"AfterItsOffer", 2}),
                         [](const ::testing::TestParamInfo<Stall>& param) { return std::string(param.param.label); });

// Nothing but the exchange is said in the clear: a frame behind the guest's
// proof, or behind the host's answer, is a fault.
TEST_F(DuelTest, NothingFollowsTheProofInTheClear) {
  openHost();
  RawPeer raw(guestNet);
  guestNet.connect("host", 47470);
  hub.deliver();
  net::GuestExchange exchange(code, HandEnd::Hello());
  raw.sendWire(HandEnd::Hello());
  hub.deliver();
  raw.sendWire(net::Encode(net::KeyOffer{exchange.offer()}));
  hub.deliver();
  net::FrameReader reader;
  reader.feed(raw.bytes);
  // Replies are read in order: the Welcome has to be taken off the reader before the answer can be
  // had.
  reader.next();  // the Welcome
  const auto answer = reader.next();
  ASSERT_TRUE(answer);
  const auto answered = exchange.takeAnswer(answer->payload);
  // The proof is right and would let the guest in. The ping goes in the same piece, so it already
  // lies behind the proof when the host reads it, and the guest is turned away.
  raw.sendWire(net::Encode(net::KeyProof{answered.proof}) + net::Encode(net::Ping{}));
  hub.deliver();
  EXPECT_TRUE(raw.isClosed);
  EXPECT_EQ(hostLog.joined, 0);
}

TEST_F(DuelTest, NothingFollowsTheHostsAnswerInTheClear) {
  RawPeer raw(hostNet);
  hostNet.listen(47470);
  join();
  const std::string welcome = net::Encode(net::Welcome{});
  // The host's side is made over the very Welcome bytes that go out on the next line; other bytes
  // would make the answer fail for another reason than the one tested.
  net::HostExchange exchange(code, welcome);
  raw.sendWire(welcome);
  hub.deliver();
  net::FrameReader reader;
  reader.feed(raw.bytes);
  reader.next();  // the Hello
  const auto offer = reader.next();
  ASSERT_TRUE(offer);
  // The answer is genuine and the ping is a well-formed frame. The fault is that it stands in the
  // clear where only sealed records may follow.
  raw.sendWire(net::Encode(net::KeyAnswer{exchange.takeOffer(offer->payload)}) + net::Encode(net::Ping{}));
  hub.deliver();
  EXPECT_EQ(guestEnd(), kFaultSaid + "лишнее сообщение после обмена ключами.");
}

}  // namespace
}  // namespace velloran::testing
