// SPDX-License-Identifier: GPL-3.0-or-later
// Two whole games duel on an in-memory network: the host's start dialog and
// battle, the guest's "Сетевой бой" window, its character and its save; each
// game computing the battle itself, and what a lying peer can do to it.
#include "duel/duel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "duel/duel_game.h"
#include "files/character_record.h"
#include "files/chronicle.h"
#include "files/hero_lock.h"
#include "files/item.h"
#include "files/paths.h"
#include "names/battle_window_names.h"
#include "names/duel_window_names.h"
#include "names/fields.h"
#include "names/sheet_window_names.h"
#include "names/start_dialog_names.h"
#include "net/bounds.h"
#include "net/duel_fixture.h"
#include "net/hex.h"
#include "net/invitation_line.h"
#include "net/memory_network.h"
#include "net/tampering_network.h"
#include "opponent/opponent.h"
#include "support/character_folder.h"
#include "support/game_fixture.h"
#include "toolkit/cp1251.h"
#include "toolkit/input_file.h"
#include "toolkit/utf8.h"
#include "ui/battle_window.h"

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

// Every file below a folder, with its bytes.
std::map<fs::path, std::string> Files(const fs::path& folder) {
  std::map<fs::path, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path()] = FileBytes(entry.path());
  return files;
}

// The files that differ between two looks, or came or went.
std::vector<std::string> Changed(const std::map<fs::path, std::string>& before,
                                 const std::map<fs::path, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [path, bytes] : after)
    if (auto it = before.find(path); it == before.end() || it->second != bytes) changed.push_back(path.string());
  for (const auto& [path, bytes] : before)
    if (!after.count(path)) changed.push_back(path.string() + " (gone)");
  return changed;
}

// A line of a character file, decoded.
std::string Decoded(const fs::path& data, const std::string& name, int line) {
  const CharacterRecord raw = ReadCharacterFile(CharacterFile(DataFolder(data), name, RecordEnding));
  return DecodedCharacterLines(raw)[static_cast<std::size_t>(line - 1)];
}

// Draws as they are made, to give the game against the computer the same.
struct RecordedDraws : tk::Random {
  explicit RecordedDraws(tk::Random& from) : inner(from) {}
  tk::Random& inner;
  std::vector<std::int32_t> values;
  std::int32_t next(std::int32_t n) override {
    const std::int32_t v = inner.next(n);
    if (n > 0) values.push_back(v);
    return v;
  }
  void reseed(std::uint64_t counter) override { inner.reseed(counter); }
};

// What a battle leaves on the screens: every caption, log and chronicle, and
// which buttons are shown, of the battle window and both sheets.
std::map<std::string, std::string> Captions(const GameFixture& g) {
  std::map<std::string, std::string> c;
  for (tk::Name name : {B::HeroAP, B::MonsterAp, B::LastEvent, B::Memo1, B::Memo2, B::Label1, B::Label2})
    c[name.str()] = g.battle()[name].text();
  for (tk::Name name : ActionButtons()) c[name.str() + ".visible"] = g.battle()[name].visible() ? "1" : "0";
  for (tk::Name name : {B::Image42, B::Image43}) c[name.str() + ".hint"] = g.battle()[name].hint();
  for (const CharacterSheet* sheet : {&g.hero(), &g.monster()})
    for (tk::Name field : Field::SheetValues) c[sheet->form().name() + "." + field.str()] = sheet->text(field);
  c["NewLevel"] = g.hero().text(Field::NewLevel);
  const BattleState& b = g.world->battle;
  c["battle"] = std::to_string(b.Distance) + " " + std::to_string(b.HeroTurn) + " " + std::to_string(b.HeroDefending) +
                std::to_string(b.MonsterDefending) + " " + std::to_string(b.HeroStrengthTurns) +
                std::to_string(b.HeroProtectionTurns) + std::to_string(b.HeroHasteTurns) +
                std::to_string(b.MonsterStrengthTurns) + std::to_string(b.MonsterProtectionTurns) +
                std::to_string(b.MonsterHasteTurns);
  return c;
}

class DuelGames : public ::testing::Test {
 protected:
  explicit DuelGames(PortMappingMaker hostMapping = {}) {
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
    ItemValues helmet;
    helmet.kind = 'h';
    helmet.defence = "2";
    helmet.health = "5";
    WriteFile(own / "Equipement" / "Head" / "Шлем.wep", HelmetBytes(helmet));
    WriteFile(own / "Equipement" / "Head" / "Шлем.jpg", TinyJpeg());
    host = std::make_unique<GameFixture>(hostData);
    guest = std::make_unique<GameFixture>(guestData);
    hostDuel = OpenDuel(*host->world, hostNet, {DuelRole::Host, ""}, std::move(hostMapping));
    guestDuel = OpenDuel(*guest->world, guestNet, {DuelRole::Guest, "host"});
  }

  tk::Form& hostWindow() { return host->app.form("Form5"); }
  tk::Form& guestWindow() { return guest->app.form("Form5"); }
  // Checks for an empty list first, because back() on an empty vector is undefined.
  static std::string lastMessage(const GameFixture& g) {
    return g.boxes.messages.empty() ? "" : g.boxes.messages.back();
  }

  void join(const std::string& code) {
    // A side that lies knows the code: its network stands in the middle with it.
    hostNet.code = guestNet.code = net::ReadInvitationCode(hostWindow()[D::Code].text());
    guest->app.type(guestWindow()[D::Code], tk::codePoints(code));
    guest->app.click(guestWindow()[D::Button1]);
    hub.deliver();
  }
  void join() { join(hostWindow()[D::Code].text()); }
  void sendCharacter(const std::string& name) {
    tk::Control& edit = guest->dialog()[S::Edit2];
    while (!edit.text().empty()) guest->app.erase(edit);
    guest->app.type(edit, tk::codePoints(name));
    guest->app.click(guest->dialog()[S::Button1]);
    hub.deliver();
  }
  void offerHero() {
    host->app.click(host->dialog()[S::Button1]);
    hub.deliver();
  }
  void acceptDuel() {
    guest->app.click(guestWindow()[D::Button2]);
    hub.deliver();
  }
  // Both games in the battle: the host plays its hero, the guest its character.
  void toBattle(const std::string& hero = "Воин", const std::string& character = "Гость") {
    host->app.type(host->dialog()[S::Edit1], tk::codePoints(hero));
    join();
    sendCharacter(character);
    offerHero();
    acceptDuel();
    ASSERT_TRUE(host->battle().visible()) << (host->boxes.errors.empty() ? lastMessage(*host) : host->boxes.errors[0]);
    ASSERT_TRUE(guest->battle().visible()) << lastMessage(*guest);
  }
  // Whoever has the turn steps closer, strikes, or defends: the host with its
  // mouse, the guest with its own.
  void act() {
    const bool hero = host->world->battle.HeroTurn != 0;
    GameFixture& g = hero ? *host : *guest;
    const auto press = [&](tk::Name name) {
      const std::string before = host->text("Memo1");
      if (g.battle()[name].showing()) g.app.click(g.battle()[name]);
      hub.deliver();
      return host->text("Memo1") != before;
    };
    if (host->world->battle.Distance > 1 && press(hero ? B::Image6 : B::Image19)) return;
    if (press(hero ? B::Image4 : B::Image18)) return;
    press(hero ? B::Image7 : B::Image21);
  }
  void fight(int actions) {
    for (int i = 0; i < actions && host->battle()[B::Image7].visible() && !host->app.terminated(); ++i) act();
  }

  CharacterFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  const fs::path hostData = folder.root() / "host";
  const fs::path guestData = folder.root() / "guest";
  net::MemoryHub hub;
  Tampering hostNet{hub, "host"}, guestNet{hub, "guest"};
  std::unique_ptr<GameFixture> host, guest;
  std::unique_ptr<Duel> hostDuel, guestDuel;
};

TEST_F(DuelGames, TheWindowsOfBothSidesBeforeTheBattle) {
  EXPECT_TRUE(hostWindow().visible());
  EXPECT_EQ(hostWindow().title(), "Сетевой бой");
  EXPECT_EQ(hostWindow()[D::Port].text(), std::to_string(net::DefaultDuelPort));
  EXPECT_EQ(hostWindow()[D::Addresses].text(), "host");
  EXPECT_EQ(hostWindow()[D::Status].text(), "Ждём соперника…");
  EXPECT_EQ(hostWindow()[D::Router].text(),
            "Роутер не спрашивали. Чтобы к вам подключились из интернета, откройте на роутере TCP-порт 47470 на "
            "адрес host.");
  EXPECT_EQ(hostWindow()[D::Button1].text(), "Отменить");
  EXPECT_EQ(tk::codePoints(hostWindow()[D::Code].text()).size() > 10, true);
  EXPECT_TRUE(host->dialog().visible()) << "the host names its hero meanwhile";
  EXPECT_FALSE(guest->dialog().visible()) << "the guest's start dialog waits for the host";
  EXPECT_FALSE(guestWindow()[D::Button2].visible());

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
  host->app.erase(host->dialog()[S::Edit1]);
  hub.deliver();

  // "Принять" before the guest has sent a character starts nothing.
  host->app.click(host->dialog()[S::Button1]);
  EXPECT_FALSE(host->battle().visible());
  EXPECT_EQ(host->boxes.errors.back(), "Соперник ещё не прислал своего персонажа.");

  // Each player reads the other's character before taking the duel.
  sendCharacter("Гость");
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "Гость");
  host->app.type(host->dialog()[S::Edit2], tk::codePoints("Орк"));
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "Гость") << "the guest's character, not typed";
  EXPECT_EQ(hostWindow()[D::Opponent].text(),
            "Гость: Е.Ж. 95/90, Е.М. 0/0, Е.Х. 3\r\nСила 40/40, ловкость 12/12\r\nИнтеллект 0/0, мудрость 30/30\r\n"
            "Защита 8, атака 6–10, сопротивление 12\r\nОпыт 0 из 1000, золото 7")
      << "with its helmet on";
  EXPECT_EQ(guestWindow()[D::Status].text(), "Соперник принял персонажа. Ждём, кого он выберет героем…");
  offerHero();
  EXPECT_FALSE(host->battle().visible()) << "the guest has not taken the duel yet";
  EXPECT_NE(guestWindow()[D::Opponent].text().find("Воин: Е.Ж. "), std::string::npos);
  EXPECT_NE(guestWindow()[D::Opponent].text().find("зелья: "), std::string::npos);
  EXPECT_TRUE(guestWindow()[D::Button2].visible());
  acceptDuel();
  EXPECT_TRUE(host->battle().visible());
  EXPECT_TRUE(guest->battle().visible());
}

// Both games compute one battle: the same captions, logs and chronicles at
// every step, and each side's character saved as its own game computed it.
TEST_F(DuelGames, ADuelToAKillIsTheSameOnBothSidesAndEachKeepsWhatItWon) {
  const std::string hostCopyOfTheGuest = FileBytes(hostData / "Characters" / "Орк" / "Орк.hed");
  toBattle();
  EXPECT_FALSE(hostWindow().visible());
  EXPECT_FALSE(guestWindow().visible());
  EXPECT_EQ(Captions(*guest), Captions(*host)) << "the same start";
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

  for (int i = 0; i < 400 && host->battle()[B::Image7].visible(); ++i) {
    act();
    ASSERT_EQ(Captions(*guest), Captions(*host)) << "after action " << i;
  }
  ASSERT_FALSE(host->battle()[B::Image7].visible()) << "the battle was decided";
  EXPECT_EQ(lastMessage(*guest), "Бой окончен.");
  EXPECT_FALSE(guest->app.terminated()) << "a decided battle stays to be read";
  EXPECT_FALSE(host->app.terminated());
  EXPECT_TRUE(host->boxes.errors.empty()) << host->boxes.errors.front();
  EXPECT_TRUE(guest->boxes.errors.empty()) << guest->boxes.errors.front();

  // The guest's character: the Monster's side as its game left it, less the
  // helmet's health; the reserves as its file had them; the battle's chronicle.
  const CharacterSheet& m = guest->monster();
  EXPECT_EQ(Decoded(guestData, "Гость", 3), m.text(Field::Gold));
  // A side that lost is saved alive: the health's absolute value, at least 1.
  const std::int32_t health = m.get(Field::Health);
  EXPECT_EQ(Decoded(guestData, "Гость", 4),
            std::to_string(health > 0 ? health - 5 : std::max(1, std::abs(health - 5))));
  EXPECT_EQ(Decoded(guestData, "Гость", 16), m.text(Field::Now));
  EXPECT_EQ(Decoded(guestData, "Гость", 17), m.text(Field::Next));
  EXPECT_EQ(Decoded(guestData, "Гость", 18), "33");
  EXPECT_EQ(Decoded(guestData, "Гость", 19), "44");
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
  EXPECT_FALSE(fs::exists(guestData / "Characters" / "Воин" / "Воин.chr")) << "nothing of the host's at the guest";
}

// The battle timer's bookkeeping runs at each turn change, as against the computer.
TEST_F(DuelGames, DefencesWearOffAndTheChronicleGetsEveryLine) {
  toBattle();
  const std::string heroDefence = host->hero().text(Field::Defence);
  const std::string monsterDefence = host->monster().text(Field::Defence);
  host->app.click(host->battle()[B::Image7]);
  hub.deliver();
  EXPECT_EQ(host->hero().get(Field::Defence), std::stoi(heroDefence) + 10);
  EXPECT_EQ(host->text("Memo2"), EncodeChronicleLine("Воин защищается")) << "the hero's line, as the turn passed";
  guest->app.click(guest->battle()[B::Image21]);
  hub.deliver();
  EXPECT_EQ(host->hero().text(Field::Defence), heroDefence) << "the hero's defence wore off after the Monster's turn";
  EXPECT_EQ(host->monster().get(Field::Defence), std::stoi(monsterDefence) + 10);
  EXPECT_EQ(host->text("Memo2"), EncodeChronicleLine("Воин защищается") + EncodeChronicleLine("Гость защищается"));
  host->app.click(host->battle()[B::Image7]);
  hub.deliver();
  EXPECT_EQ(host->monster().text(Field::Defence), monsterDefence) << "the Monster's, as its next turn began";
  for (GameFixture* g : {host.get(), guest.get()}) {
    EXPECT_EQ(g->hero().get(Field::Defence), std::stoi(heroDefence) + 10) << "never stacked";
    EXPECT_EQ(ReadChronicleLines(g->text("Memo2")).size(), 3u);
  }
  EXPECT_EQ(Captions(*guest), Captions(*host));
}

// The guest plays as the computer would have: the same clicks and draws then
// give, on both screens, what the game against the computer gives.
TEST_F(DuelGames, ARealDuelIsTheGameAgainstTheComputerWhoseMonsterChoseTheGuestsClicks) {
  toBattle("Воин", "Орк");
  RecordedDraws draws(host->app.random.current());
  host->app.random.use(draws);
  std::vector<tk::Name> heroClicks;
  int actions = 0;
  for (int i = 0; i < 400 && host->battle()[B::Image7].visible(); ++i) {
    const std::string before = host->text("Memo1");
    if (host->world->battle.HeroTurn != 0) {
      const tk::Name button = host->world->battle.Distance > 1      ? B::Image6
                              : std::stoi(host->text("HeroAP")) > 0 ? B::Image4
                                                                    : B::Image7;
      heroClicks.push_back(button);
      host->app.click(host->battle()[button]);
      hub.deliver();
    } else {
      // The opponent's choice on the guest's own screen; no draw may be made
      // for it there, or the two games would part.
      const MonsterChoice choice = ChooseMonsterAction(*guest->world);
      ASSERT_FALSE(choice.drew);
      const ActionRow* row = ActionOfMonsterMove(choice.name);
      const tk::Name button = row ? row->monsterButton : B::Image21;
      guest->app.click(guest->battle()[button]);
      hub.deliver();
      // Refused: the computer's Monster defends in the same tick.
      if (host->world->battle.HeroTurn == 0 && host->battle()[B::Image21].visible()) {
        guest->app.click(guest->battle()[B::Image21]);
        hub.deliver();
      }
    }
    actions += host->text("Memo1") != before;
  }
  host->app.random.use(draws.inner);
  ASSERT_FALSE(host->battle()[B::Image7].visible()) << "decided";
  std::printf("the duel took %d actions\n", actions);
  EXPECT_GE(actions, 20);

  // The same two characters against the computer, fed the duel's draws.
  CharacterFolder soloFolder{"ARealDuelAgainstTheComputer"};
  soloFolder.addBundled(VELLORAN_SOURCE_DIR);
  GameFixture solo(soloFolder.root());
  solo.app.type(solo.dialog()[S::Edit1], tk::codePoints("Воин"));
  solo.app.type(solo.dialog()[S::Edit2], tk::codePoints("Орк"));
  solo.app.click(solo.dialog()[S::Button1]);
  ASSERT_TRUE(solo.battle().visible());
  for (std::int32_t v : draws.values) solo.random.queue.push_back(v);
  std::size_t next = 0;
  for (int i = 0; i < 2000 && solo.battle()[B::Image7].visible(); ++i) {
    if (solo.world->battle.HeroTurn != 0) {
      ASSERT_LT(next, heroClicks.size());
      solo.app.click(solo.battle()[heroClicks[next++]]);
    } else {
      solo.app.tick(solo.battle()[B::Timer1]);
    }
  }
  EXPECT_EQ(next, heroClicks.size());
  EXPECT_TRUE(solo.random.queue.empty()) << "every draw of the duel, and no other";
  EXPECT_EQ(Captions(*host), Captions(solo));
  EXPECT_EQ(Captions(*guest), Captions(solo));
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
  }
  if (c.guestMessage) {
    if (*c.guestMessage) {
      EXPECT_EQ(lastMessage(*guest), c.guestMessage);
    }
    EXPECT_TRUE(guest->app.terminated());
    EXPECT_EQ(Decoded(guestData, "Гость", 4), guestHealth) << "the guest's character as the battle stood";
    EXPECT_EQ(Decoded(guestData, "Гость", 18), "33");
  }
  EXPECT_TRUE(host->boxes.errors.empty()) << host->boxes.errors.front();
  EXPECT_TRUE(guest->boxes.errors.empty()) << guest->boxes.errors.front();
}

std::string TestName(const char* text) {
  std::string name;
  for (char ch : std::string(text))
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Ends, MidBattle, ::testing::ValuesIn(kMidBattleEnds),
                         [](const ::testing::TestParamInfo<MidBattleEnd>& param) {
                           return TestName(param.param.name);
                         });

// A duel ended without a kill keeps each character's record and chronicle
// agreeing, and every battle saved before.
TEST_F(DuelGames, ADuelWithoutAKillKeepsEveryBattleTheGuestSaved) {
  const fs::path chronicle = guestData / "Characters" / "Гость" / "Гость.chr";
  const auto savedBattles = [&] {
    tk::InputFile file{tk::FilePath(chronicle)};
    const CharacterRecord raw = ReadCharacterFile(CharacterFile(DataFolder(guestData), "Гость", RecordEnding));
    const std::uint64_t saved = SavedChronicleLength(file, raw);
    EXPECT_EQ(saved, fs::file_size(chronicle)) << "every battle in the chronicle counts";
    int marks = 0;
    for (const ChronicleLine& line : ReadChronicleLines(tk::cp1251ToUtf8(FileBytes(chronicle))))
      marks += ReadBattleMark(line.text).has_value();
    return marks;
  };
  for (int duel = 1; duel <= 2; ++duel) {
    if (duel == 2) {
      hostDuel.reset();
      guestDuel.reset();
      host = std::make_unique<GameFixture>(hostData);
      guest = std::make_unique<GameFixture>(guestData);
      hostDuel = OpenDuel(*host->world, hostNet, {DuelRole::Host, ""});
      guestDuel = OpenDuel(*guest->world, guestNet, {DuelRole::Guest, "host"});
    }
    toBattle();
    // The guest takes one blow and closes.
    host->app.click(host->battle()[B::Image6]);
    hub.deliver();
    guest->app.click(guest->battle()[B::Image21]);
    hub.deliver();
    host->app.click(host->battle()[B::Image4]);
    hub.deliver();
    guest->app.requestClose(guest->battle());
    hub.deliver();
    ASSERT_TRUE(guest->app.terminated());
    EXPECT_EQ(savedBattles(), duel);
  }
}

// A peer that lies: the honest side ends the duel with a Russian message, and
// neither side keeps anything of the battle: every file as it was when the
// battle began.
using Rewrite = std::function<std::string(const net::Message&, const std::string& frame)>;
struct Lie {
  const char* name;
  bool hostLies;
  // What the liar sends in place of each frame of the battle: made afresh for each duel.
  Rewrite (*make)();
  const char* honestSays;  // the start of what the honest side shows
};

// A frame of the liar's, as the honest side's reader takes it.
net::Message Read(const std::string& frame) {
  net::FrameReader reader;
  reader.feed(frame);
  return net::Decode(*reader.next());
}

std::string Frame(const net::Message& m) { return net::Encode(m); }

// A window change of the first protocol, which set any caption the host liked.
std::string RetiredChange(const std::string& control, const std::string& text) {
  net::PayloadWriter w;
  w.u8(2);
  w.shortBytes(control);
  w.u8(1);
  w.longBytes(text);
  const std::string payload = w.take();
  net::PayloadWriter frame;
  frame.u32(static_cast<std::uint32_t>(payload.size()));
  frame.u8(0x21);
  frame.raw(payload);
  return frame.take();
}

const Lie kLies[] = {
    {"a host that sets the guest's gold and says the battle is over", true,
     []() -> Rewrite {
       return [](const net::Message& m, const std::string& frame) {
         if (!std::holds_alternative<net::Action>(m)) return frame;
         return frame + RetiredChange("Gold", "2000000000") + Frame(net::End{net::EndReason::BattleOver});
       };
     },
     "Соперник прислал неверное сообщение, бой прерван: неизвестное сообщение 0x21."},
    {"a host that says the battle is over as it starts", true,
     []() -> Rewrite {
       return [](const net::Message& m, const std::string& frame) {
         if (!std::holds_alternative<net::BattleStart>(m)) return frame;
         return frame + Frame(net::End{net::EndReason::BattleOver});
       };
     },
     "Соперник прислал неверное сообщение, бой прерван: конец боя, который здесь не решён."},
    {"a host whose digest is another", true,
     []() -> Rewrite {
       return [](const net::Message& m, const std::string& frame) {
         const auto* action = std::get_if<net::Action>(&m);
         if (!action || action->sequence != 2) return frame;
         net::Action lie = *action;
         lie.digest[5] ^= 1;
         return Frame(lie);
       };
     },
     "Бой у соперника пошёл не так, как здесь, и прерван: после хода 2."},
    {"a host that runs the guest's clicks in another order", true,
     []() -> Rewrite {
       return [held = std::string()](const net::Message& m, const std::string& frame) mutable {
         const auto* action = std::get_if<net::Action>(&m);
         if (!action || (action->sequence != 2 && action->sequence != 3)) return frame;
         if (action->sequence == 2) {
           held = frame;
           return std::string();
         }
         net::Action second = std::get<net::Action>(Read(held)), first = *action;
         first.sequence = 2;
         second.sequence = 3;
         return Frame(first) + Frame(second);
       };
     },
     "Соперник прислал неверное сообщение, бой прерван: наше нажатие Image21 не по порядку."},
    {"a guest that sets the host's values", false,
     []() -> Rewrite {
       return [](const net::Message& m, const std::string& frame) {
         if (!std::holds_alternative<net::Confirmed>(m) || std::get<net::Confirmed>(m).sequence == 0) return frame;
         return RetiredChange("Now", "1999999999") + frame;
       };
     },
     "Соперник прислал неверное сообщение, бой прерван: неизвестное сообщение 0x21."},
    {"a guest that says the battle is over", false,
     []() -> Rewrite {
       return [](const net::Message& m, const std::string& frame) {
         const auto* confirmed = std::get_if<net::Confirmed>(&m);
         if (!confirmed || confirmed->sequence != 1) return frame;
         return frame + Frame(net::End{net::EndReason::BattleOver});
       };
     },
     "Соперник прислал неверное сообщение, бой прерван: конец боя, который здесь не решён."},
    {"a guest whose digest is another", false,
     []() -> Rewrite {
       return [](const net::Message& m, const std::string& frame) {
         const auto* confirmed = std::get_if<net::Confirmed>(&m);
         if (!confirmed || confirmed->sequence != 2) return frame;
         net::Confirmed lie = *confirmed;
         lie.digest[0] ^= 1;
         return Frame(lie);
       };
     },
     "Бой у соперника пошёл не так, как здесь, и прерван: после хода 2."},
    {"a guest that confirms in another order", false,
     []() -> Rewrite {
       return [](const net::Message& m, const std::string& frame) {
         const auto* confirmed = std::get_if<net::Confirmed>(&m);
         if (!confirmed || confirmed->sequence != 1) return frame;
         net::Confirmed lie = *confirmed;
         lie.sequence = 2;
         return Frame(lie);
       };
     },
     "Соперник прислал неверное сообщение, бой прерван: подтверждение хода 2 не по порядку."},
    {"a guest that clicks the hero's attack", false,
     []() -> Rewrite {
       return [](const net::Message& m, const std::string& frame) {
         if (!std::holds_alternative<net::Click>(m)) return frame;
         return Frame(net::Click{"Image4"});
       };
     },
     "Соперник прислал неверное сообщение, бой прерван: нажата чужая кнопка Image4."},
};

void PrintTo(const Lie& lie, std::ostream* os) { *os << lie.name; }

class LyingPeer : public DuelGames, public ::testing::WithParamInterface<Lie> {};

TEST_P(LyingPeer, EndsTheDuelAndNeitherSideKeepsAnythingOfTheBattle) {
  const Lie& lie = GetParam();
  // Each side's files are taken as its battle begins: the host's early save
  // is behind it, the guest's lock on its character in place.
  std::map<fs::path, std::string> hostFiles, guestFiles;
  Rewrite rewrite = lie.make();
  hostNet.rewrite = [&](const net::Message& m, const std::string& frame) {
    if (std::holds_alternative<net::BattleStart>(m)) hostFiles = Files(hostData);
    return lie.hostLies ? rewrite(m, frame) : frame;
  };
  guestNet.rewrite = [&](const net::Message& m, const std::string& frame) {
    if (const auto* confirmed = std::get_if<net::Confirmed>(&m); confirmed && confirmed->sequence == 0)
      guestFiles = Files(guestData);
    return lie.hostLies ? frame : rewrite(m, frame);
  };
  host->app.type(host->dialog()[S::Edit1], tk::codePoints("Воин"));
  join();
  sendCharacter("Гость");
  offerHero();
  acceptDuel();
  ASSERT_FALSE(hostFiles.empty() || guestFiles.empty()) << "the battle began on both sides";
  // The host steps closer and the guest answers twice, its clicks sent at once.
  if (!guest->app.terminated()) {
    host->app.click(host->battle()[B::Image6]);
    hub.deliver();
    guest->app.click(guest->battle()[B::Image19]);
    guest->app.click(guest->battle()[B::Image21]);
    hub.deliver();
    fight(10);
  }
  GameFixture& honest = lie.hostLies ? *guest : *host;
  GameFixture& liar = lie.hostLies ? *host : *guest;
  ASSERT_FALSE(honest.boxes.messages.empty());
  const std::string said = honest.boxes.messages.front();
  EXPECT_EQ(said.rfind(lie.honestSays, 0), 0u) << said;
  EXPECT_NE(said.find("Ничего из этого боя не сохранено."), std::string::npos) << said;
  EXPECT_TRUE(honest.app.terminated());
  EXPECT_TRUE(liar.app.terminated()) << "told, it keeps nothing either";
  EXPECT_EQ(Changed(hostFiles, Files(hostData)), std::vector<std::string>{});
  EXPECT_EQ(Changed(guestFiles, Files(guestData)), std::vector<std::string>{});
  EXPECT_TRUE(honest.boxes.errors.empty()) << honest.boxes.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Lies, LyingPeer, ::testing::ValuesIn(kLies),
                         [](const ::testing::TestParamInfo<Lie>& param) { return TestName(param.param.name); });

// A commitment played back: before the battle, so nothing is at stake but the duel.
TEST_F(DuelGames, ACommitmentPlayedBackIsRefused) {
  std::string guests;
  // The host holds its own back, and sends the guest's as its own once it has it.
  hostNet.rewrite = [](const net::Message& m, const std::string& frame) {
    return std::holds_alternative<net::Committed>(m) ? std::string() : frame;
  };
  guestNet.rewrite = [&](const net::Message& m, const std::string& frame) {
    if (std::holds_alternative<net::Committed>(m)) guests = frame;
    return frame;
  };
  host->app.type(host->dialog()[S::Edit1], tk::codePoints("Воин"));
  join();
  ASSERT_FALSE(guests.empty());
  hostNet.inject(1, guests);
  hub.deliver();
  EXPECT_EQ(lastMessage(*guest),
            "Соперник прислал неверное сообщение, бой прерван: соперник повторил наше обязательство.");
  EXPECT_TRUE(guestWindow()[D::Button1].enabled()) << "the guest may join again";
  EXPECT_FALSE(host->battle().visible());
}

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
  // A health that is no number: neither game could load it, and the guest's says so first.
  PlainCharacter damaged{"Крыса"};
  damaged.values[1] = "x";
  WriteFile(guestData / "Characters" / "Крыса" / "Крыса.hed", CharacterBytes(damaged));
  sendCharacter("Крыса");
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "");
  ASSERT_FALSE(guest->boxes.errors.empty());
  EXPECT_EQ(guest->boxes.errors.back(), "\"Characters/Крыса/Крыса.hed\", строка 4: '' is not a valid integer value");
  EXPECT_TRUE(guest->dialog()[S::Button1].enabled());
  sendCharacter("Гость");
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "Гость");
}

TEST_F(DuelGames, AMissingCharacterIsNotFound) {
  join();
  sendCharacter("Никто");
  ASSERT_FALSE(guest->boxes.errors.empty());
  EXPECT_EQ(guest->boxes.errors.back(), "File not found");
  EXPECT_FALSE(fs::exists(guestData / "Characters" / "Никто")) << "no lock file made for it";
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "");
}

TEST_F(DuelGames, TheGuestLeavingBeforeTheBattleLetsTheHostOpenAgain) {
  join();
  sendCharacter("Гость");
  guest->app.requestClose(guest->dialog());
  hub.deliver();
  EXPECT_TRUE(guest->app.terminated());
  EXPECT_EQ(lastMessage(*host), "Соперник вышел из боя.");
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "");
  EXPECT_FALSE(host->app.terminated());
  ASSERT_EQ(hostWindow()[D::Button1].text(), "Открыть");
  host->app.click(hostWindow()[D::Button1]);
  EXPECT_EQ(hostWindow()[D::Status].text(), "Ждём соперника…");
  EXPECT_FALSE(hostWindow()[D::Code].text().empty());
}

// A guest that joined and then sends nothing holds the host no longer than
// its player waits: the window cancels the duel and opens another.
TEST_F(DuelGames, TheHostsWindowCancelsADuelThatWaits) {
  join();
  const std::string firstCode = hostWindow()[D::Code].text();
  host->app.click(hostWindow()[D::Button1]);
  hub.deliver();
  EXPECT_EQ(hostWindow()[D::Status].text(), "Бой отменён. Нажмите «Открыть», чтобы ждать соперника.");
  EXPECT_EQ(hostWindow()[D::Code].text(), "");
  EXPECT_EQ(lastMessage(*guest), "Соперник вышел из боя.");
  host->app.click(hostWindow()[D::Button1]);
  EXPECT_EQ(hostWindow()[D::Status].text(), "Ждём соперника…");
  EXPECT_NE(hostWindow()[D::Code].text(), firstCode);
  EXPECT_FALSE(host->app.terminated());
}

// A port another program holds: the window says so and offers a free one.
TEST_F(DuelGames, ATakenPortIsToldAndAFreeOneOffered) {
  net::MemoryNetwork other{hub, "host"};
  host->app.click(hostWindow()[D::Button1]);  // cancel the duel opened at the start
  const std::uint16_t taken = 47471;
  other.listen(taken);
  tk::Control& port = hostWindow()[D::Port];
  while (!port.text().empty()) host->app.erase(port);
  host->app.type(port, tk::codePoints(std::to_string(taken)));
  host->app.click(hostWindow()[D::Button1]);
  ASSERT_FALSE(host->boxes.errors.empty());
  EXPECT_EQ(host->boxes.errors.back(), "Не удалось открыть порт 47471: Address already in use");
  EXPECT_EQ(hostWindow()[D::Code].text(), "") << "no code for a duel nobody can join";
  EXPECT_EQ(hostWindow()[D::Button1].text(), "Открыть");
  EXPECT_EQ(hostWindow()[D::Status].text(),
            "Порт 47471 занят или недоступен. Свободен порт 40000: нажмите «Открыть», чтобы ждать на нём, или "
            "введите другой.");
  EXPECT_EQ(port.text(), "40000");
  host->app.click(hostWindow()[D::Button1]);
  EXPECT_EQ(hostWindow()[D::Status].text(), "Ждём соперника…");
}

TEST_F(DuelGames, TheGuestsCharacterIsItsOwnGamesWhileItDuels) {
  join();
  sendCharacter("Гость");
  // The guest's game took the hero's lock when it sent the character, so a second attempt fails
  // even from the same process.
  EXPECT_THROW(LockHero(DataFolder(guestData), "Гость"), tk::Error);
}

// A character whose record the host's game cannot read is refused, and the
// guest hears why in Russian, the platform's own words aside.
TEST_F(DuelGames, ARecordTheHostCannotReadIsRefusedInRussian) {
  guestNet.rewrite = [](const net::Message& m, const std::string& frame) {
    const auto* record = std::get_if<net::CharacterRecord>(&m);
    if (!record) return frame;
    net::CharacterRecord damaged = *record;
    damaged.lines[2] = "";
    return Frame(damaged);
  };
  join();
  sendCharacter("Гость");
  EXPECT_EQ(host->dialog()[S::Edit2].text(), "");
  EXPECT_EQ(lastMessage(*guest),
            "Соперник не принял персонажа: \"соперник/Characters/Гость/Гость.hed\", строка 3: '' is not a valid "
            "integer value");
  EXPECT_EQ(hostWindow()[D::Status].text(), "Персонаж соперника не загружается. Ждём другого…");
}

// A router of the test's own: it answers at once, or never, and counts what
// it was asked. The game asks it from threads of its own.
struct FakeRouter {
  std::atomic<bool> answers{true};
  std::atomic<int> mapped{0}, removed{0};
};

class FakeProtocol : public net::MappingProtocol {
 public:
  explicit FakeProtocol(std::shared_ptr<FakeRouter> router) : router_(std::move(router)) {}
  std::string name() const override { return "UPnP"; }
  bool find(net::SteadyTime, std::string&) override { return router_->answers; }
  std::optional<Mapping> map(std::uint16_t, std::chrono::seconds, net::SteadyTime, std::string&) override {
    ++router_->mapped;
    return Mapping{"203.0.113.5", 47999, "192.168.1.5"};
  }
  void remove(net::SteadyTime) override { ++router_->removed; }

 private:
  std::shared_ptr<FakeRouter> router_;
};

PortMappingMaker MappingBy(std::shared_ptr<FakeRouter> router) {
  return [router](std::uint16_t port) {
    std::vector<std::unique_ptr<net::MappingProtocol>> protocols;
    protocols.push_back(std::make_unique<FakeProtocol>(router));
    return std::make_unique<net::PortMapping>(net::PortMapping::Settings{port}, std::move(protocols));
  };
}

class RouterDuel : public DuelGames {
 protected:
  RouterDuel() : RouterDuel(std::make_shared<FakeRouter>()) {}
  explicit RouterDuel(std::shared_ptr<FakeRouter> r) : DuelGames(MappingBy(r)), router(std::move(r)) {}
  std::shared_ptr<FakeRouter> router;
  net::InvitationCode code() { return *net::ReadInvitationCode(hostWindow()[D::Code].text()); }
};

TEST_F(RouterDuel, TheHostShowsWhereTheRouterOpenedThePortAndCopiesTheInvitation) {
  hostDuel->waitForRouter();
  EXPECT_EQ(hostWindow()[D::Router].text(),
            "Роутер открыл порт (UPnP): из интернета к вам подключаются по адресу 203.0.113.5:47999.");
  EXPECT_EQ(hostWindow()[D::Addresses].text(), "host") << "the local addresses beside it";
  host->app.click(hostWindow()[D::Button3]);
  EXPECT_EQ(host->app.clipboard(), net::FormatInvitationLine({"203.0.113.5", 47999}, code()));
  EXPECT_EQ(hostWindow()[D::Status].text(), "Приглашение скопировано: отправьте его сопернику. Ждём соперника…");
  EXPECT_EQ(router->mapped, 1);
  // Cancelled, the duel gives the port back; opened again, it asks again.
  host->app.click(hostWindow()[D::Button1]);
  EXPECT_EQ(router->removed, 1);
  EXPECT_FALSE(hostWindow()[D::Button3].enabled());
  EXPECT_FALSE(hostWindow()[D::Timer1].enabled());
  host->app.click(hostWindow()[D::Button1]);
  hostDuel->waitForRouter();
  EXPECT_EQ(router->mapped, 2);
  // The game's end gives it back too.
  hostDuel.reset();
  EXPECT_EQ(router->removed, 2);
}

class SilentRouterDuel : public RouterDuel {
 protected:
  SilentRouterDuel() : RouterDuel(Silent()) {}
  static std::shared_ptr<FakeRouter> Silent() {
    auto router = std::make_shared<FakeRouter>();
    router->answers = false;
    return router;
  }
};

// No router: the window says what to forward by hand, and the invitation
// names the first local address, which a guest pastes whole.
TEST_F(SilentRouterDuel, TheHostSaysWhatToForwardAndTheGuestPastesTheInvitation) {
  EXPECT_EQ(hostWindow()[D::Router].text(), "Спрашиваем роутер, откроет ли он порт…");
  // The window's timer looks again until the router has answered.
  ASSERT_TRUE(hostWindow()[D::Timer1].enabled());
  hostDuel->waitForRouter();
  host->app.tick(hostWindow()[D::Timer1]);
  const std::string said = hostWindow()[D::Router].text();
  EXPECT_EQ(said.rfind("Роутер не ответил. Чтобы к вам подключились из интернета, откройте на роутере TCP-порт 47470 "
                       "на адрес ",
                       0),
            0u)
      << said;
  host->app.click(hostWindow()[D::Button3]);
  const std::string line = host->app.clipboard();
  EXPECT_EQ(line, net::FormatInvitationLine({"host", 47470}, code()));
  guest->app.erase(guestWindow()[D::Address]);
  while (!guestWindow()[D::Address].text().empty()) guest->app.erase(guestWindow()[D::Address]);
  guest->app.type(guestWindow()[D::Address], tk::codePoints(line));
  guest->app.click(guestWindow()[D::Button1]);
  hub.deliver();
  EXPECT_EQ(guestWindow()[D::Address].text(), "host:47470");
  EXPECT_EQ(guestWindow()[D::Code].text(), hostWindow()[D::Code].text());
  EXPECT_TRUE(guest->dialog().visible()) << "joined";
  EXPECT_EQ(router->mapped, 0);
}

// A clicked invitation opens the guest's window filled in; one that cannot be
// read says why and leaves the fields to be typed.
TEST_F(DuelGames, AnInvitationFillsTheGuestsWindow) {
  net::MemoryNetwork otherNet{hub, "other"};
  GameFixture other(guestData);
  const std::string code = hostWindow()[D::Code].text();
  auto duel = OpenDuel(*other.world, otherNet, {DuelRole::Guest, "host:47470", code, ""});
  tk::Form& window = other.app.form("Form5");
  EXPECT_EQ(window[D::Address].text(), "host:47470");
  EXPECT_EQ(window[D::Code].text(), code);
  EXPECT_EQ(window.tabOrder.front(), &window[D::Button1]) << "only the button left to press";
  EXPECT_EQ(window[D::Status].text(), "Приглашение открыто. Нажмите «Подключиться».");
  other.app.click(window[D::Button1]);
  hub.deliver();
  EXPECT_TRUE(other.dialog().visible());
  duel.reset();
  hub.deliver();

  GameFixture refused(guestData);
  auto none = OpenDuel(*refused.world, otherNet, {DuelRole::Guest, "", "", "Это не приглашение в сетевой бой"});
  EXPECT_EQ(refused.app.form("Form5")[D::Status].text(), "Это не приглашение в сетевой бой");
  EXPECT_EQ(refused.app.form("Form5")[D::Code].text(), "");
}

// Both sides compare this digest after every click, so what it covers and in
// which order is part of what two games must share: a change shows here.
TEST(BattleDigest, IsTheSameForTheSameBattle) {
  GameFixture g;
  World& world = *g.world;
  world.HeroBonus = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  world.MonsterBonus = {-10, 20, -30, 40, -50, 60, -70, 80, -90};
  world.battle.Distance = 3;
  world.HealPotions = 2;
  g.battle()[B::Label1].setText("Ян");
  net::Seed seed{};
  for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i * 7);
  const net::SharedRandom draws(seed);
  const net::BattleDigest digest = BattleDigestOf(world, draws);
  EXPECT_EQ(ToHex(std::string(digest.begin(), digest.end())),
            "c2e5a523a7fe87684cb67e736eda4a8c4e9f149782038a3c4f93a61bf468fcb3");
}

}  // namespace
}  // namespace velloran::testing
