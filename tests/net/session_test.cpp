// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "duel_fixture.h"
#include "net/memory_network.h"
#include "support/jpeg.h"
#include "toolkit/error.h"

namespace velloran::testing {
namespace {

namespace fs = std::filesystem;
using net::EndCause;

// A host and a guest on an in-memory network whose clock moves only when told.
class DuelTest : public ::testing::Test {
 protected:
  // The old session goes first: it lets go of the network as it goes.
  void openHost() {
    // make_unique alone would build the new session while the old one still exists, because
    // assignment destroys the previous value last.
    host.reset();
    host = std::make_unique<net::HostSession>(hostNet, hostLog,
                                              net::HostSession::Settings{47470, {"Image18", "Image20"}, code});
  }
  // The constructor throws when the typed text is no code, and then guest stays null because the
  // old session was already dropped. Otherwise deliver() passes the messages between the two ends,
  // so the host's answer is in the logs on return.
  void join(const std::string& typed) {
    guest.reset();
    guest = std::make_unique<net::GuestSession>(guestNet, guestLog, sink, net::DuelAddress{"host", 47470}, typed);
    hub.deliver();
  }
  void join() { join(net::ShownCode(code)); }
  // Each step depends on the one before having arrived: the host can accept a character only once
  // it has come, and the battle starts after that acceptance. The logs are not cleared here, so a
  // second round in the same test must reset them first.
  void toBattle() {
    openHost();
    host->setHeroName("Ян");
    join();
    guest->sendCharacter(Rat());
    hub.deliver();
    host->acceptCharacter();
    hub.deliver();
    host->startBattle(mirror, bonus);
    hub.deliver();
  }
  // An empty string stands for no end reported. The latest end wins, so a test that ends several
  // sessions clears the log between them.
  std::string hostEnd() const { return hostLog.ended.empty() ? "" : hostLog.ended.back().message; }
  std::string guestEnd() const { return guestLog.ended.empty() ? "" : guestLog.ended.back().message; }

  // Members are destroyed in reverse order, so the sessions at the bottom go before the logs,
  // mirror, sink, networks and hub they were built on. Keep the hub first and the sessions last.
  net::MemoryHub hub;
  net::MemoryNetwork hostNet{hub, "host"}, guestNet{hub, "guest"};
  Side hostSide, guestSide;
  // Source and sink get plans over two separate applications, so text seen on guestSide can have
  // come only through the network.
  net::MirrorSource mirror{DuelPlan(hostSide.app)};
  net::MirrorSink sink{DuelPlan(guestSide.app), nullptr};
  HostLog hostLog;
  GuestLog guestLog;
  const net::InvitationCode code{{1, 2, 3, 4}};
  const net::BonusTotals bonus{5, 0, 2, 0, 0, 0, 0, 0, 7};
  std::unique_ptr<net::HostSession> host;
  std::unique_ptr<net::GuestSession> guest;
};

// Walks the messages in their normal order: join, hero name, character, acceptance, start,
// mirrored changes, click, end. Each group is delivered and checked before the next is sent.
TEST_F(DuelTest, AWholeDuelFromTheCodeToTheEnd) {
  openHost();
  host->setHeroName("Ян");
  // The blanks around the code show that a player may type or paste it with stray spaces.
  join("  " + net::ShownCode(code) + " ");
  EXPECT_EQ(hostLog.joined, 1);
  EXPECT_EQ(guestLog.joins, 1);
  // A name set before the join is sent on joining, and one set later follows by itself, so the
  // guest sees both in order.
  host->setHeroName("Воин");
  hub.deliver();
  EXPECT_EQ(guestLog.heroes, (std::vector<std::string>{"Ян", "Воин"}));

  guest->sendCharacter(Rat());
  hub.deliver();
  ASSERT_EQ(hostLog.arrived, std::vector<std::string>{"Крыса"});
  // A copy of the path, so the last check can still look for the folder after the duel has ended.
  const fs::path dataFolder = hostLog.dataFolder;
  EXPECT_TRUE(fs::is_regular_file(dataFolder / "Characters" / "Крыса" / "Equipement" / "Head" / "Шлем.wep"));
  host->acceptCharacter();
  hub.deliver();
  EXPECT_EQ(guestLog.accepted, 1);

  hostSide("Form1", "Label1").setText("Ян");  // before the start: in the snapshot
  host->startBattle(mirror, bonus);
  hub.deliver();
  ASSERT_EQ(guestLog.started.size(), 1u);
  EXPECT_EQ(guestLog.started[0], bonus);
  // The line ends in a lone \r here and reads back as \r\n in the guest's memo.
  hostSide("Form1", "Memo1").append("Ян ударил Крысу = 8\r");
  hostSide("Form4", "Health").setText("12");
  hub.deliver();
  EXPECT_EQ(guestSide("Form1", "Label1").text(), "Ян");
  EXPECT_EQ(guestSide("Form1", "Memo1").text(), "Ян ударил Крысу = 8\r\n");
  EXPECT_EQ(guestSide("Form4", "Health").text(), "12");

  // Image18 is one of the two buttons openHost() allows the guest to press.
  guest->click("Image18");
  hub.deliver();
  EXPECT_EQ(hostLog.clicks, std::vector<std::string>{"Image18"});

  host->end(net::EndReason::BattleOver);
  hub.deliver();
  EXPECT_EQ(guestEnd(), "Бой окончен.");
  EXPECT_EQ(guest->state(), net::GuestSession::State::Ended);
  EXPECT_TRUE(hostLog.ended.empty()) << "the host chose the end";
  EXPECT_FALSE(fs::exists(dataFolder)) << "the guest's files go with the duel";
}

// A refusal puts the guest back into Joined, the state from which a character may be sent. The
// second character replaces the first on the host's disk, so the folder of Крыса must be gone once
// Волк has arrived.
TEST_F(DuelTest, ARefusedCharacterMayBeFollowedByAnother) {
  openHost();
  join();
  guest->sendCharacter(Rat());
  hub.deliver();
  host->refuseCharacter("Строка 5 файла не число");
  hub.deliver();
  EXPECT_EQ(guestLog.refused, std::vector<std::string>{"Строка 5 файла не число"});
  EXPECT_EQ(guest->state(), net::GuestSession::State::Joined);
  net::DuelCharacter wolf = Rat();
  wolf.name = "Волк";
  guest->sendCharacter(wolf);
  hub.deliver();
  EXPECT_EQ(hostLog.arrived, (std::vector<std::string>{"Крыса", "Волк"}));
  EXPECT_FALSE(fs::exists(hostLog.dataFolder / "Characters" / "Крыса"));
}

TEST_F(DuelTest, EitherPlayerLeavingEndsItForTheOther) {
  toBattle();
  guest->end();
  hub.deliver();
  EXPECT_EQ(hostEnd(), "Соперник вышел из боя.");
  EXPECT_TRUE(guestLog.ended.empty());

  // Both logs are emptied because hostEnd() and guestEnd() would otherwise still answer with the
  // first round's messages.
  hostLog = {};
  guestLog = {};
  // The guest goes first, so it is not left attached to a host that toBattle() would replace under
  // it.
  guest.reset();
  host.reset();
  toBattle();
  host->end(net::EndReason::Closed);
  hub.deliver();
  EXPECT_EQ(guestEnd(), "Соперник вышел из боя.");
}

TEST_F(DuelTest, AWrongCodeIsRefusedAndThreeOfThemPauseTheHost) {
  openHost();
  const std::string wrong = net::ShownCode(net::InvitationCode{{9, 9, 9, 9}});
  // The log is cleared on each pass so that the message checked belongs to this attempt and not to
  // the one before.
  for (int attempt = 0; attempt < 3; ++attempt) {
    guestLog = {};
    join(wrong);
    EXPECT_EQ(guestEnd(), "Неверный код приглашения.");
    EXPECT_EQ(guestLog.ended.back().cause, EndCause::Refused);
  }
  guestLog = {};
  join();  // the right code, but too soon
  EXPECT_EQ(guestEnd(), "Слишком много неверных кодов. Попробуйте через минуту.");
  EXPECT_EQ(host->state(), net::HostSession::State::Waiting);
  // Exactly the pause is enough: the same code refused a moment ago is accepted at this instant.
  hub.advance(net::WrongCodePauseMs);
  guestLog = {};
  join();
  EXPECT_EQ(guestLog.joins, 1);
  // The early attempt with the right code is logged as Paused, not WrongCode, and the final
  // successful join adds no entry.
  EXPECT_EQ(hostLog.refused, (std::vector<net::Refusal>{net::Refusal::WrongCode, net::Refusal::WrongCode,
                                                        net::Refusal::WrongCode, net::Refusal::Paused}));
}

TEST_F(DuelTest, AGuestWithNoCodeAtAllIsToldBeforeAnythingIsSent) {
  openHost();
  EXPECT_THROW(join("кот мост"), tk::Error);
  // The throw skipped the deliver() inside join(), so it is called here. Had the guest sent
  // anything before throwing, it would reach the host now.
  hub.deliver();
  EXPECT_TRUE(hostLog.refused.empty());
}

TEST_F(DuelTest, ADuelTakesOneGuest) {
  toBattle();
  net::MemoryNetwork thirdNet{hub, "third"};
  GuestLog thirdLog;
  Side third;
  net::MirrorSink thirdSink{DuelPlan(third.app), nullptr};
  // The code is the right one, so the refusal can come only from the place being taken. The
  // running battle must not notice the attempt.
  net::GuestSession intruder(thirdNet, thirdLog, thirdSink, net::DuelAddress{"host", 47470}, net::ShownCode(code));
  hub.deliver();
  ASSERT_EQ(thirdLog.ended.size(), 1u);
  EXPECT_EQ(thirdLog.ended[0].message, "У этого боя уже есть соперник.");
  EXPECT_EQ(host->state(), net::HostSession::State::Battle);
}

// Image4 is not among the buttons given to the host in openHost(). The guest's session sends the
// name unchecked and the host decides. The host records Fault for what it received, while the
// guest, told of it, records PeerFault.
TEST_F(DuelTest, AGuestClickingAHeroButtonEndsTheDuelAndNothingIsClicked) {
  toBattle();
  guest->click("Image4");
  hub.deliver();
  EXPECT_TRUE(hostLog.clicks.empty());
  EXPECT_EQ(hostEnd(), "Соперник прислал неверное сообщение, бой прерван: нажата чужая кнопка Image4.");
  EXPECT_EQ(hostLog.ended.back().cause, EndCause::Fault);
  EXPECT_EQ(guestLog.ended.back().cause, EndCause::PeerFault);
}

// A guest of its own making: what the host does with what no game of ours sends.
struct BadGuestCase {
  const char* label;
  // Chooses how far the duel gets before the bytes go out: just joined, or with the character
  // accepted and the battle running.
  bool inBattle;
  std::string bytes;
  // Only the middle of the message; the test adds the common opening and the full stop.
  const char* reason;
};
// GoogleTest finds this by argument lookup and prints the label instead of the raw bytes of the
// struct.
void PrintTo(const BadGuestCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface is used because TestWithParam would bring in a second ::testing::Test beside
// the one DuelTest already has.
class BadGuestTest : public DuelTest, public ::testing::WithParamInterface<BadGuestCase> {};

// Writes the four-byte length and the type byte alone. The length counts just the payload that
// follows, so a test can announce any size without sending it.
std::string Header(std::uint32_t length, std::uint8_t type) {
  net::PayloadWriter w;
  w.u32(length);
  w.u8(type);
  return w.take();
}

// A RawPeer takes the place of the guest's session and sends a valid Hello, so the host treats it
// as a real guest until the bad bytes come. The host must then log the reason, press nothing, send
// End with Fault and close, in that order of use to the peer.
TEST_P(BadGuestTest, EndsTheDuelOnTheHostWithItsReason) {
  const BadGuestCase& c = GetParam();
  openHost();
  RawPeer raw(guestNet);
  guestNet.connect("host", 47470);
  hub.deliver();
  raw.send(net::Hello{net::ProtocolVersion, net::ShownCode(code)});
  hub.deliver();
  ASSERT_EQ(hostLog.joined, 1);
  if (c.inBattle) {
    for (const net::Message& m : net::CharacterMessages(Rat())) raw.send(m);
    hub.deliver();
    host->acceptCharacter();
    host->startBattle(mirror, bonus);
    hub.deliver();
  }
  raw.sendRaw(c.bytes);
  hub.deliver();
  EXPECT_EQ(hostEnd(), std::string("Соперник прислал неверное сообщение, бой прерван: ") + c.reason + ".");
  EXPECT_TRUE(hostLog.clicks.empty());
  EXPECT_TRUE(raw.isClosed);
  const auto got = raw.messages();
  // back() on an empty list is undefined, so the test stops here if nothing came.
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(std::get<net::End>(got.back()).reason, net::EndReason::Fault);
}

// Some cases break the framing, others are well formed but come at the wrong time. MalformedClick
// announces three bytes, 00 05 and I: the name claims five characters and one is left, so it is
// cut off at button. Its length is passed to std::string because the literal starts with a zero
// byte. OversizedClick sends a header and no payload, yet is refused for its length.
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
        BadGuestCase{"TheHostsOwnWords", true, net::Encode(net::Change{0, "Memo1", net::Property::Text}),
                     "сообщение Change не к месту"}));

struct BadHostCase {
  const char* label;
  // Sent in order after the guest has sent its character, so a case can first bring the guest into
  // the battle and then misbehave.
  std::vector<net::Message> messages;
  const char* reason;
};
void PrintTo(const BadHostCase& c, std::ostream* os) { *os << c.label; }

class BadHostTest : public DuelTest, public ::testing::WithParamInterface<BadHostCase> {};

net::Change Append(const char* control, std::string text) {
  net::Change c{0, control, net::Property::Append};
  c.text = std::move(text);
  return c;
}

// The mirror image of the guest test: a RawPeer listens in place of the host. It must listen
// before join(), and the Welcome must arrive before sendCharacter(), since the guest has to be
// joined by then. The empty memo shows that a refused change leaves the window alone.
TEST_P(BadHostTest, EndsTheDuelOnTheGuestWithItsReason) {
  const BadHostCase& c = GetParam();
  RawPeer raw(hostNet);
  hostNet.listen(47470);
  join();
  raw.send(net::Welcome{});
  hub.deliver();
  guest->sendCharacter(Rat());
  hub.deliver();
  for (const net::Message& m : c.messages) raw.send(m);
  hub.deliver();
  EXPECT_EQ(guestEnd(), std::string("Соперник прислал неверное сообщение, бой прерван: ") + c.reason + ".");
  EXPECT_EQ(guestSide("Form1", "Memo1").text(), "");
  const auto got = raw.messages();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(std::get<net::End>(got.back()).reason, net::EndReason::Fault);
}

// TheCommandLine passes through acceptance and start first, because without them the append would
// fail as a change before the battle and the check on Edit1 would not be reached.
INSTANTIATE_TEST_SUITE_P(
    Session, BadHostTest,
    ::testing::Values(BadHostCase{"ChangesBeforeTheBattle", {Append("Memo1", "x")}, "изменение окна до начала боя"},
                      BadHostCase{"StartBeforeTheCharacterIsTaken", {net::BattleStart{}}, "начало боя не к месту"},
                      BadHostCase{"TheCommandLine",
                                  {net::CharacterAccepted{}, net::BattleStart{}, Append("Edit1", "runeofdawn")},
                                  "элемент окна Edit1 не повторяется"},
                      BadHostCase{"AClick", {net::Click{"Image4"}}, "сообщение Click не к месту"},
                      BadHostCase{"AHeroNameInTheBattle",
                                  {net::CharacterAccepted{}, net::BattleStart{}, net::HeroName{"Ян"}},
                                  "имя героя не к месту"},
                      BadHostCase{"AWelcomeAgain", {net::Welcome{}}, "сообщение Welcome не к месту"}));

TEST_F(DuelTest, AHostThatIsNoDuelHostIsToldApart) {
  RawPeer raw(hostNet);
  hostNet.listen(47470);
  join();
  // Read as a header, SSH- falls where the length belongs and the character 2 where the type does.
  // Only the cause is checked, not the wording.
  raw.sendRaw("SSH-2.0-OpenSSH_9.2\r\n");
  hub.deliver();
  EXPECT_EQ(guestLog.ended.back().cause, EndCause::Fault);
}

TEST_F(DuelTest, APulledCableEndsTheDuelOnBothSidesWithinFiveSeconds) {
  toBattle();
  hub.advance(10'000);  // an idle minute's first seconds: the keep-alive holds it
  EXPECT_TRUE(hostLog.ended.empty() && guestLog.ended.empty());
  const tk::Millis cut = hub.now();
  hostNet.cut();
  tk::Millis hostAt = 0, guestAt = 0;
  // Steps of 100 ms give the time of each end to that precision. Zero means not ended yet, and the
  // loop stops early once both sides have a time.
  for (tk::Millis t = 0; t <= 6000 && (!hostAt || !guestAt); t += 100) {
    hub.advance(100);
    if (!hostAt && !hostLog.ended.empty()) hostAt = hub.now() - cut;
    if (!guestAt && !guestLog.ended.empty()) guestAt = hub.now() - cut;
  }
  // At the cut the last message heard may already be KeepAliveMs old, which leaves at least
  // SilenceMs - KeepAliveMs of waiting. The further 100 allows for the step of the loop.
  EXPECT_GT(hostAt, net::SilenceMs - net::KeepAliveMs - 100);
  EXPECT_LE(hostAt, 5000);
  EXPECT_LE(guestAt, 5000);
  EXPECT_EQ(hostEnd(), "Связь с соперником потеряна.");
  EXPECT_EQ(guestEnd(), "Связь с соперником потеряна.");
}

TEST_F(DuelTest, AnIdleDuelWakesOnlyForItsKeepAlive) {
  toBattle();
  // Counted from here so the traffic that led to the battle is left out. Dividing the growth by
  // the size of one Ping then gives the number of pings, and other traffic would push it up.
  const std::uint64_t hostBefore = host->bytesSent(), guestBefore = guest->bytesSent();
  hub.advance(60'000);
  const std::uint64_t ping = net::Encode(net::Ping{}).size();
  const std::uint64_t pings = 60'000 / net::KeepAliveMs;
  EXPECT_EQ((host->bytesSent() - hostBefore) / ping, pings);
  EXPECT_EQ((guest->bytesSent() - guestBefore) / ping, pings);
  EXPECT_TRUE(hostLog.ended.empty() && guestLog.ended.empty());
}

TEST_F(DuelTest, AKilledProcessEndsTheDuelForTheOtherAtOnce) {
  toBattle();
  // Unlike cut(), a killed end is noticed by deliver() alone, without the clock moving.
  hostNet.kill();
  hub.deliver();
  EXPECT_EQ(guestEnd(), "Связь с соперником потеряна.");

  // A fresh hub, since the first host's network is dead. Here the guest dies, and before any
  // battle has begun.
  net::MemoryHub otherHub;
  net::MemoryNetwork h{otherHub, "host"}, g{otherHub, "guest"};
  HostLog log;
  GuestLog guestSideLog;
  net::HostSession otherHost(h, log, net::HostSession::Settings{47470, {}, code});
  net::GuestSession otherGuest(g, guestSideLog, sink, net::DuelAddress{"host", 47470}, net::ShownCode(code));
  otherHub.deliver();
  g.kill();
  otherHub.deliver();
  ASSERT_EQ(log.ended.size(), 1u);
  EXPECT_EQ(log.ended[0].cause, EndCause::Dropped);
}

TEST_F(DuelTest, AStrangerIsDroppedWithoutAWord) {
  openHost();
  RawPeer silent(guestNet);
  guestNet.connect("host", 47470);
  // One millisecond short of the limit the connection still stands, and the next one closes it. No
  // bytes arrive, not even an End.
  hub.advance(net::HelloMs - 1);
  EXPECT_FALSE(silent.isClosed);
  hub.advance(1);
  EXPECT_TRUE(silent.isClosed);
  EXPECT_TRUE(silent.bytes.empty());

  // One that announces a large frame is dropped from its header.
  net::MemoryNetwork otherNet{hub, "other"};
  RawPeer big(otherNet);
  otherNet.connect("host", 47470);
  hub.deliver();
  // The frame reader itself would accept this size for type 0x13, so the drop is the host's own
  // decision about a peer that has not said Hello.
  big.sendRaw(Header(static_cast<std::uint32_t>(net::MaxFolderPictureBytes), 0x13));
  hub.deliver();
  EXPECT_TRUE(big.isClosed);
  EXPECT_EQ(host->state(), net::HostSession::State::Waiting);
}

TEST_F(DuelTest, AGuestThatReachesNobodySaysSo) {
  join();
  EXPECT_EQ(guestEnd(), "Не удалось подключиться к сопернику: по этому адресу никто не ждёт соперника.");

  guestLog = {};
  // Accepts the connection but says nothing, so the guest gives up after HelloMs, whereas with
  // nobody listening it is told at once.
  RawPeer mute(hostNet);
  hostNet.listen(47470);
  join();
  hub.advance(net::HelloMs);
  EXPECT_EQ(guestEnd(), "Не удалось подключиться к сопернику: нет ответа.");
}

TEST_F(DuelTest, ATakenPortIsToldInRussian) {
  openHost();
  // The same name on the same hub makes it the same machine, so the port is already in use.
  net::MemoryNetwork sameMachine{hub, "host"};
  HostLog log;
  // Caught by hand instead of with EXPECT_THROW so the whole text can be compared, the system's
  // part included.
  try {
    net::HostSession second(sameMachine, log, net::HostSession::Settings{47470, {}, code});
    ADD_FAILURE() << "two hosts on one port";
  } catch (const tk::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Не удалось открыть порт 47470: Address already in use");
  }
}

}  // namespace
}  // namespace velloran::testing
