// SPDX-License-Identifier: GPL-3.0-or-later
// Two whole games duel on an in-memory network: the host's start dialog and
// battle, the guest's "Сетевой бой" window, its character and its save.
#include "duel/duel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "duel/guest_save.h"
#include "files/character_record.h"
#include "files/hero_lock.h"
#include "files/item.h"
#include "files/paths.h"
#include "names/battle_window.h"
#include "names/duel_window.h"
#include "names/fields.h"
#include "names/start_dialog.h"
#include "net/bounds.h"
#include "net/duel_character.h"
#include "net/duel_fixture.h"
#include "net/memory_network.h"
#include "support/character_folder.h"
#include "support/game_fixture.h"
#include "toolkit/cp1251.h"
#include "toolkit/utf8.h"

namespace velloran::testing {
namespace {

namespace fs = std::filesystem;
namespace B = BattleWindow;
namespace D = DuelWindow;
namespace S = StartDialog;

// Runs two whole games in one process, each on its own copy of the characters, joined by duels
// over an in-memory hub. Messages wait until the hub delivers them, so a typical step is input on
// one side, a delivery, then checks on the windows, boxes or files of the other. The helpers build
// on each other: join, sendCharacter, the host's accept, then act and fight to play the turns.
// Saves are checked by decoding the files and comparing them with what the screens showed.
std::string HelmetBytes(const ItemValues& v) {
  const auto lines = EncodeItemLines(v);
  return lines[0] + "\r\n" + lines[1] + "\r\n";
}

// Binary mode keeps line ends and code page 1251 bytes as they are on disk. A missing file reads
// as empty, so equality alone does not show that a file exists.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A line of a character file, decoded.
std::string Decoded(const fs::path& data, const std::string& name, int line) {
  const CharacterRecord raw = ReadCharacterFile(CharacterFile(DataFolder(data), name, RecordEnding));
  return DecodedCharacterLines(raw)[static_cast<std::size_t>(line - 1)];
}

class DuelGames : public ::testing::Test {
 protected:
  DuelGames() {
    // Separate copies keep a save on one side from showing up on the other, and leave the source
    // tree unchanged.
    for (const fs::path& data : {hostData, guestData}) {
      fs::create_directories(data / "Characters");
      fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", data / "Characters", fs::copy_options::recursive);
    }
    // The guest's own hero: reserves the Monster's side never holds, and a
    // helmet whose health the save takes off again.
    PlainCharacter guestHero{"Гость"};
    guestHero.values = {"7", "90", "90", "0",  "0", "40",   "40", "12", "12",
                        "0", "0",  "30", "30", "0", "1000", "33", "44"};
    const fs::path own = guestData / "Characters" / "Гость";
    WriteFile(own / "Гость.hed", CharacterBytes(guestHero));
    WriteFile(own / "Гость.JPG", TinyJpeg());
    // The helmet's health of 5 is the 5 that the checks on the guest's saved health take off, so
    // the two must change together.
    ItemValues helmet;
    helmet.kind = 'h';
    helmet.defence = "2";
    helmet.health = "5";
    WriteFile(own / "Equipement" / "Head" / "Шлем.wep", HelmetBytes(helmet));
    WriteFile(own / "Equipement" / "Head" / "Шлем.jpg", TinyJpeg());
    host = std::make_unique<GameFixture>(hostData);
    guest = std::make_unique<GameFixture>(guestData);
    hostDuel = OpenDuel(*host->world, hostNet, {DuelRole::Host, ""});
    // The address "host" is the name hostNet has on the hub.
    guestDuel = OpenDuel(*guest->world, guestNet, {DuelRole::Guest, "host"});
  }

  tk::Form& hostWindow() { return host->app.form("Form5"); }
  tk::Form& guestWindow() { return guest->app.form("Form5"); }
  // Checks for an empty list first, because back() on an empty vector is undefined.
  static std::string lastMessage(const GameFixture& g) {
    return g.boxes.messages.empty() ? "" : g.boxes.messages.back();
  }

  void join(const std::string& code) {
    // Typing adds to the field's text, so a second attempt must erase the earlier code beforehand.
    guest->app.type(guestWindow()[D::Code], tk::codePoints(code));
    guest->app.click(guestWindow()[D::Button1]);
    hub.deliver();
  }
  // Reads the code off the host's window, as its player would pass it on.
  void join() { join(hostWindow()[D::Code].text()); }
  void sendCharacter(const std::string& name) {
    tk::Control& edit = guest->dialog()[S::Edit2];
    while (!edit.text().empty()) guest->app.erase(edit);
    guest->app.type(edit, tk::codePoints(name));
    guest->app.click(guest->dialog()[S::Button1]);
    hub.deliver();
  }
  // Both games in the battle: the host plays "Воин", the guest "Гость".
  void toBattle() {
    host->app.type(host->dialog()[S::Edit1], tk::codePoints("Воин"));
    join();
    sendCharacter("Гость");
    // Has to follow sendCharacter: the host's accept button is refused until a character has
    // arrived.
    host->app.click(host->dialog()[S::Button1]);
    hub.deliver();
    ASSERT_TRUE(host->battle().visible()) << (host->boxes.errors.empty() ? "" : host->boxes.errors[0]);
    ASSERT_TRUE(guest->battle().visible());
  }
  // Whoever has the turn steps closer, strikes, or defends: the host with its
  // mouse, the guest with its own.
  void act() {
    const bool hero = host->world->battle.HeroTurn != 0;
    GameFixture& g = hero ? *host : *guest;
    // Reports whether the click had an effect, judged by a change in the host's log. A hidden
    // button or a refused action returns false and lets act try its next choice.
    const auto press = [&](tk::Name name) {
      const std::string before = host->text("Memo1");
      if (g.battle()[name].showing()) g.app.click(g.battle()[name]);
      hub.deliver();
      return host->text("Memo1") != before;
    };
    // On the hero's turn at distance 3, Image6 is tried first; if the log does not change, Image4
    // follows, and Image7 comes last. At distance 1 the step is skipped.
    if (host->world->battle.Distance > 1 && press(hero ? B::Image6 : B::Image19)) return;
    if (press(hero ? B::Image4 : B::Image18)) return;
    press(hero ? B::Image7 : B::Image21);
  }
  // Image7 disappears from the host's window when the battle is decided, so the count is an upper
  // bound that keeps a stalled fight from running on.
  void fight(int actions) {
    for (int i = 0; i < actions && host->battle()[B::Image7].visible(); ++i) act();
  }

  CharacterFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  const fs::path hostData = folder.root() / "host";
  const fs::path guestData = folder.root() / "guest";
  // Members are destroyed in reverse, so the duels go before the games and networks they were
  // opened on, and the hub outlives them all.
  net::MemoryHub hub;
  net::MemoryNetwork hostNet{hub, "host"}, guestNet{hub, "guest"};
  std::unique_ptr<GameFixture> host, guest;
  std::unique_ptr<Duel> hostDuel, guestDuel;
};

TEST_F(DuelGames, TheWindowsOfBothSidesBeforeTheBattle) {
  EXPECT_TRUE(hostWindow().visible());
  EXPECT_EQ(hostWindow().title(), "Сетевой бой");
  EXPECT_EQ(hostWindow()[D::Port].text(), std::to_string(net::DefaultDuelPort));
  EXPECT_EQ(hostWindow()[D::Addresses].text(), "host");
  EXPECT_EQ(hostWindow()[D::Status].text(), "Ждём соперника…");
  EXPECT_EQ(tk::codePoints(hostWindow()[D::Code].text()).size() > 10, true);
  EXPECT_TRUE(host->dialog().visible()) << "the host names its hero meanwhile";
  EXPECT_FALSE(guest->dialog().visible()) << "the guest's start dialog waits for the host";

  // Manual control without its check box, and no command line, on either side.
  for (GameFixture* g : {host.get(), guest.get()}) {
    EXPECT_FALSE(g->battle()[B::Timer1].enabled());
    g->app.keyPress(g->dialog()[S::Edit2], U'#');
    EXPECT_FALSE(g->dialog()[S::CheckBox1].visible());
  }

  host->app.type(host->dialog()[S::Edit1], tk::codePoints("Воин"));
  join();
  EXPECT_TRUE(guest->dialog().visible());
  EXPECT_EQ(guest->dialog()[S::Edit1].text(), "Воин") << "the host's hero";
  guest->app.type(guest->dialog()[S::Edit1], tk::codePoints("Маг"));
  EXPECT_EQ(guest->dialog()[S::Edit1].text(), "Воин") << "and the guest cannot change it";
  host->app.type(host->dialog()[S::Edit1], tk::codePoints("!"));
  hub.deliver();
  EXPECT_EQ(guest->dialog()[S::Edit1].text(), "Воин!") << "the host's changes follow";
  // Takes the "!" off again, so the refusal below is about the missing guest character and not
  // about the hero's name.
  host->app.erase(host->dialog()[S::Edit1]);
  hub.deliver();

  // "Принять" before the guest has sent a character starts nothing.
  host->app.click(host->dialog()[S::Button1]);
  EXPECT_FALSE(host->battle().visible());
  EXPECT_EQ(host->boxes.errors.back(), "Соперник ещё не прислал своего персонажа.");

  sendCharacter("Гость");
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "Гость");
  host->app.type(host->dialog()[S::Edit2], tk::codePoints("Орк"));
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "Гость") << "the guest's character, not typed";
  EXPECT_EQ(guestWindow()[D::Status].text(), "Соперник принял персонажа. Ждём начала боя…");
}

TEST_F(DuelGames, ADuelToAKillLooksTheSameOnBothScreensAndEachKeepsWhatItWon) {
  const std::string hostCopyOfTheGuest = FileBytes(hostData / "Characters" / "Орк" / "Орк.hed");
  toBattle();
  EXPECT_FALSE(hostWindow().visible());
  EXPECT_FALSE(guestWindow().visible());
  // The host's mouse does nothing on the Monster's buttons, the guest's nothing on the hero's.
  const std::string before = host->text("Memo1");
  host->app.click(host->battle()[B::Image21]);
  guest->app.click(guest->battle()[B::Image7]);
  hub.deliver();
  EXPECT_EQ(host->text("Memo1"), before);
  EXPECT_TRUE(host->world->battle.HeroTurn != 0);
  // Shift shows no command line on either side.
  for (GameFixture* g : {host.get(), guest.get()}) {
    g->app.keyDown(g->battle(), tk::keys::Shift);
    g->app.keyDown(g->battle()[B::Memo1], tk::keys::Shift);
    EXPECT_FALSE(g->battle()[B::Edit1].visible());
  }

  // 400 actions is a ceiling; the next check tells a decided battle from one that ran out of
  // actions.
  fight(400);
  ASSERT_FALSE(host->battle()[B::Image7].visible()) << "the battle was decided";
  EXPECT_EQ(guest->text("Memo1"), host->text("Memo1")) << "the logs, line for line";
  EXPECT_EQ(lastMessage(*guest), "Бой окончен.");
  EXPECT_FALSE(guest->app.terminated()) << "a decided battle stays to be read";
  EXPECT_FALSE(host->app.terminated());

  // The guest's character: the Monster's side as it stands, less the helmet's
  // health; the reserves as its file had them; the chronicle of the battle.
  const CharacterSheet& m = guest->monster();
  EXPECT_EQ(Decoded(guestData, "Гость", 3), m.text(Field::Gold));
  // A side that lost is saved alive: the health's absolute value, at least 1.
  const std::int32_t health = m.get(Field::Health);
  // The shown health includes the helmet's 5: a winner at 40 is saved with 35, a loser at -3 with
  // |-3 - 5| = 8.
  EXPECT_EQ(Decoded(guestData, "Гость", 4),
            std::to_string(health > 0 ? health - 5 : std::max(1, std::abs(health - 5))));
  EXPECT_EQ(Decoded(guestData, "Гость", 16), m.text(Field::Now));
  EXPECT_EQ(Decoded(guestData, "Гость", 17), m.text(Field::Next));
  EXPECT_EQ(Decoded(guestData, "Гость", 18), "33");
  EXPECT_EQ(Decoded(guestData, "Гость", 19), "44");
  // The chronicle is stored in code page 1251 while the controls hold UTF-8, so the memo's text is
  // converted before it is searched for.
  const std::string chronicle = FileBytes(guestData / "Characters" / "Гость" / "Гость.chr");
  EXPECT_NE(chronicle.find(tk::utf8ToCp1251(guest->text("Memo2"))), std::string::npos);

  // Closing: the host's hero saved as in any battle; the guest's not twice.
  host->app.requestClose(host->battle());
  guest->app.requestClose(guest->battle());
  EXPECT_TRUE(host->app.terminated());
  EXPECT_TRUE(guest->app.terminated());
  EXPECT_EQ(Decoded(hostData, "Воин", 16), host->hero().text(Field::Now));
  EXPECT_EQ(Decoded(hostData, "Воин", 3), host->hero().text(Field::Gold));
  EXPECT_EQ(FileBytes(guestData / "Characters" / "Гость" / "Гость.chr"), chronicle);
  EXPECT_EQ(FileBytes(hostData / "Characters" / "Орк" / "Орк.hed"), hostCopyOfTheGuest)
      << "the host's own characters are not the guest's";
  EXPECT_FALSE(fs::exists(hostData / "Characters" / "Гость"));
}

// However the duel ends mid-battle, each side saves what it holds and ends.
struct MidBattleEnd {
  const char* name;
  // A plain function pointer, so the lambdas in the table can capture nothing and get the games
  // and networks as arguments.
  void (*end)(GameFixture& host, GameFixture& guest, net::MemoryHub& hub, net::MemoryNetwork& hostNet,
              net::MemoryNetwork& guestNet);
  // Null means this side was killed and nothing about it is checked. An empty text means it ended
  // the duel itself: its save and its termination are checked, but no message. Any other text must
  // be the last box shown. The guest's field works the same way.
  const char* hostMessage;
  const char* guestMessage;
};

const MidBattleEnd kMidBattleEnds[] = {
    {"the guest closes its battle window",
     [](GameFixture&, GameFixture& guest, net::MemoryHub& hub, net::MemoryNetwork&, net::MemoryNetwork&) {
       guest.app.requestClose(guest.battle());
       hub.deliver();
     },
     "Соперник вышел из боя.", ""},
    {"the host closes its battle window",
     [](GameFixture& host, GameFixture&, net::MemoryHub& hub, net::MemoryNetwork&, net::MemoryNetwork&) {
       host.app.requestClose(host.battle());
       hub.deliver();
     },
     "", "Соперник вышел из боя."},
    {"the guest's process is killed",
     [](GameFixture&, GameFixture&, net::MemoryHub& hub, net::MemoryNetwork&, net::MemoryNetwork& guestNet) {
       guestNet.kill();
       hub.deliver();
     },
     "Связь с соперником потеряна.", nullptr},
    {"the host's process is killed",
     [](GameFixture&, GameFixture&, net::MemoryHub& hub, net::MemoryNetwork& hostNet, net::MemoryNetwork&) {
       hostNet.kill();
       hub.deliver();
     },
     nullptr, "Связь с соперником потеряна."},
    {"the cable is pulled",
     [](GameFixture&, GameFixture&, net::MemoryHub& hub, net::MemoryNetwork& hostNet, net::MemoryNetwork&) {
       // A cut leaves both games running and unaware of it, so time has to pass on the hub before
       // either side gives the other up. Both then report the loss, unlike a kill, where one side
       // is gone.
       hostNet.cut();
       hub.advance(5000);
     },
     "Связь с соперником потеряна.", "Связь с соперником потеряна."},
};

// Gives each row of the table a fresh pair of games.
class MidBattle : public DuelGames, public ::testing::WithParamInterface<MidBattleEnd> {};

TEST_P(MidBattle, EndsBothGamesWithEachSideSaved) {
  toBattle();
  fight(6);
  ASSERT_TRUE(host->battle()[B::Image7].visible()) << "still fighting";
  // The expected file contents, taken before the duel ends. The sheets include what equipment
  // adds, which a save takes off: HeroBonus for the host, the helmet's 5 for the guest.
  const std::string heroHealth = std::to_string(host->hero().get(Field::Health) - host->world->HeroBonus.Health);
  const std::string guestHealth = std::to_string(guest->monster().get(Field::Health) - 5);
  const MidBattleEnd& c = GetParam();
  c.end(*host, *guest, hub, hostNet, guestNet);
  // A killed process saves nothing more; the other side saves and ends.
  if (c.hostMessage) {
    if (*c.hostMessage) {
      EXPECT_EQ(lastMessage(*host), c.hostMessage);
    }
    EXPECT_TRUE(host->app.terminated());
    EXPECT_EQ(Decoded(hostData, "Воин", 4), heroHealth) << "the hero as the battle stood";
    EXPECT_FALSE(FileBytes(hostData / "Characters" / "Воин" / "Воин.hed").empty());
  }
  if (c.guestMessage) {
    if (*c.guestMessage) {
      EXPECT_EQ(lastMessage(*guest), c.guestMessage);
    }
    EXPECT_TRUE(guest->app.terminated());
    EXPECT_EQ(Decoded(guestData, "Гость", 4), guestHealth) << "the guest's character as the battle stood";
    EXPECT_EQ(Decoded(guestData, "Гость", 18), "33");
  }
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(host->boxes.errors.empty()) << host->boxes.errors.front();
  EXPECT_TRUE(guest->boxes.errors.empty()) << guest->boxes.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Ends, MidBattle, ::testing::ValuesIn(kMidBattleEnds),
                         [](const ::testing::TestParamInfo<MidBattleEnd>& param) {
                           // Googletest accepts only ASCII letters, digits and underscores here,
                           // so "the cable is pulled" becomes "thecableispulled". Two rows must
                           // not shrink to the same name.
                           std::string name;
                           for (char ch : std::string(param.param.name))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

TEST_F(DuelGames, AWrongCodeIsToldAndTheGuestMayTryAgain) {
  // Four words have the right form, so this code reaches the host and is refused there; the two
  // words further down are stopped in the guest's own window.
  join("кот кот кот кот");
  EXPECT_EQ(lastMessage(*guest), "Неверный код приглашения.");
  EXPECT_FALSE(guest->dialog().visible());
  EXPECT_TRUE(guestWindow()[D::Button1].enabled());
  EXPECT_EQ(hostWindow()[D::Status].text(), "Кто-то ввёл неверный код. Ждём соперника…");
  tk::Control& code = guestWindow()[D::Code];
  while (!code.text().empty()) guest->app.erase(code);
  // Not four words: said at once, nothing sent.
  join("кот мост");
  ASSERT_FALSE(guest->boxes.errors.empty());
  EXPECT_NE(guest->boxes.errors.back().find("четыре слова"), std::string::npos);
  EXPECT_EQ(hostWindow()[D::Status].text(), "Кто-то ввёл неверный код. Ждём соперника…");

  while (!code.text().empty()) guest->app.erase(code);
  join();
  EXPECT_TRUE(guest->dialog().visible()) << "the right code joins";
}

TEST_F(DuelGames, ACharacterTheHostCannotLoadIsRefusedAndAnotherMaySucceed) {
  join();
  // A health that is no number: the host's game could not load it.
  PlainCharacter damaged{"Крыса"};
  damaged.values[1] = "x";
  WriteFile(guestData / "Characters" / "Крыса" / "Крыса.hed", CharacterBytes(damaged));
  sendCharacter("Крыса");
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "");
  ASSERT_FALSE(guest->boxes.messages.empty());
  EXPECT_NE(lastMessage(*guest).find("Соперник не принял персонажа: "), std::string::npos);
  EXPECT_NE(lastMessage(*guest).find("соперник/Characters/Крыса/Крыса.hed"), std::string::npos) << lastMessage(*guest);
  EXPECT_TRUE(guest->dialog()[S::Button1].enabled());
  // The refusal left the guest joined, so another character can follow without entering the code
  // again.
  sendCharacter("Гость");
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "Гость");
}

TEST_F(DuelGames, TheGuestLeavingBeforeTheBattleLetsTheHostOpenAgain) {
  join();
  sendCharacter("Гость");
  guest->app.requestClose(guest->dialog());
  hub.deliver();
  EXPECT_TRUE(guest->app.terminated());
  EXPECT_EQ(lastMessage(*host), "Соперник вышел из боя.");
  // The character leaves with its player, so the next guest has to send its own. Before a battle
  // the host's game also keeps running, where mid-battle it would save and end.
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "");
  EXPECT_FALSE(host->app.terminated());
  ASSERT_TRUE(hostWindow()[D::Button1].visible());
  host->app.click(hostWindow()[D::Button1]);
  EXPECT_EQ(hostWindow()[D::Status].text(), "Ждём соперника…");
  EXPECT_FALSE(hostWindow()[D::Code].text().empty());
}

TEST_F(DuelGames, TheGuestsCharacterIsItsOwnGamesWhileItDuels) {
  join();
  sendCharacter("Гость");
  // The guest's game took the hero's lock when it sent the character, so a second attempt fails
  // even from the same process.
  EXPECT_THROW(LockHero(DataFolder(guestData), "Гость"), tk::Error);
}

// The guest saves only what a character file can hold: a value the host sent
// that would not read back refuses the save, and the files stay as they were.
TEST_F(DuelGames, AValueNoCharacterFileCanHoldRefusesTheGuestsSave) {
  toBattle();
  const std::string record = FileBytes(guestData / "Characters" / "Гость" / "Гость.hed");
  // The first is above 2147483647, the largest 32-bit integer; the second is no number; the third
  // is a number only in floating-point notation.
  for (const char* gold : {"12345678901", "abc", "1e3"}) {
    guest->world->Form4->find("Gold")->setText(gold);
    EXPECT_THROW(SaveGuestCharacter(*guest->world, "Гость", EquipmentBonus{}), tk::Error) << gold;
  }
  // The record is unchanged and no chronicle appears, so the refusal has to come before the first
  // write.
  EXPECT_EQ(FileBytes(guestData / "Characters" / "Гость" / "Гость.hed"), record);
  EXPECT_FALSE(fs::exists(guestData / "Characters" / "Гость" / "Гость.chr"));
}

// A guest of its own making, speaking the wire itself: its clicks go through
// the Monster's handlers, which keep the turn; a hero's button ends the duel.
TEST_F(DuelGames, AForgedClickOnAHerosButtonEndsTheDuelAndTheHostKeepsItsHero) {
  net::MemoryNetwork rawNet{hub, "raw"};
  RawPeer raw(rawNet);
  rawNet.connect("host", net::DefaultDuelPort);
  hub.deliver();
  net::Hello hello;
  hello.code = hostWindow()[D::Code].text();
  raw.send(hello);
  // The same messages a real guest would send, built from its files, so that the host accepts this
  // peer's character as usual.
  for (const net::Message& m : net::CharacterMessages(net::ReadDuelCharacter(DataFolder(guestData), "Гость")))
    raw.send(m);
  hub.deliver();
  ASSERT_EQ(host->dialog()[S::Edit2].text(), "Гость");
  host->app.type(host->dialog()[S::Edit1], tk::codePoints("Воин"));
  host->app.click(host->dialog()[S::Button1]);
  hub.deliver();
  ASSERT_TRUE(host->battle().visible());

  const std::string log = host->text("Memo1");
  raw.send(net::Click{"Image21"});  // the hero's turn: the handler refuses it
  hub.deliver();
  EXPECT_EQ(host->text("Memo1"), log);
  EXPECT_FALSE(host->app.terminated());
  // Image21 is the Monster's and was merely ignored out of turn. Image4 is the hero's, and a click
  // on it from the guest's side counts as an invalid message, which ends the duel.
  raw.send(net::Click{"Image4"});
  hub.deliver();
  EXPECT_EQ(lastMessage(*host), "Соперник прислал неверное сообщение, бой прерван: нажата чужая кнопка Image4.");
  EXPECT_TRUE(host->app.terminated()) << "saved and ended, as a close";
  EXPECT_EQ(host->text("Memo1"), log) << "the hero's button did nothing";
  // No action was played, so the hero is saved with the health it came with.
  EXPECT_EQ(Decoded(hostData, "Воин", 4), "120");
}

}  // namespace
}  // namespace velloran::testing
