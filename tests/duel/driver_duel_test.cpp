// SPDX-License-Identifier: GPL-3.0-or-later
// Two velloran-script processes duel on loopback, each in a data folder of its
// own, played line by line as two scripts meeting through `wait`.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/character_record.h"
#include "files/paths.h"
#include "net/hand_end.h"
#include "net/invitation.h"
#include "net/messages.h"
#include "support/character_folder.h"
#include "support/program.h"

namespace velloran::testing {
namespace {

namespace fs = std::filesystem;

// One driver, asked one command at a time. What its boxes say may come at any
// moment; it is kept apart from the answers.
class Script {
 public:
  explicit Script(const fs::path& data) : program_(VELLORAN_SCRIPT, {"--data", data.string()}) {}

  void send(const std::string& command) { program_.write(command + "\n"); }
  // The next line that is not a box's; empty when none came within 10 s.
  std::string answer() {
    for (;;) {
      const auto line = program_.readLineWithin(10000);
      if (!line) return {};
      if (isBox(*line)) {
        boxes.push_back(*line);
        continue;
      }
      return *line;
    }
  }
  std::string ask(const std::string& command) {
    send(command);
    return answer();
  }
  std::map<std::string, std::string> state() {
    send("state");
    std::map<std::string, std::string> values;
    for (std::string line = answer(); !line.empty(); line = answer()) {
      const std::size_t eq = line.find('=');
      values[line.substr(0, eq)] = line.substr(eq + 1);
      if (line.starts_with("ManaPotions=")) break;
    }
    return values;
  }
  // Reads until the line comes (boxes included); false when the output ended.
  bool until(const std::string& wanted) {
    for (;;) {
      const auto line = program_.readLineWithin(10000);
      if (!line) return false;
      if (isBox(*line)) boxes.push_back(*line);
      if (*line == wanted) return true;
    }
  }
  bool said(const std::string& box) const { return std::find(boxes.begin(), boxes.end(), box) != boxes.end(); }
  void kill() { program_.kill(); }
  int end() {
    program_.closeInput();
    for (auto line = program_.readLineWithin(10000); line; line = program_.readLineWithin(10000))
      if (isBox(*line)) boxes.push_back(*line);
    return program_.wait();
  }

  std::vector<std::string> boxes;

 private:
  static bool isBox(const std::string& line) {
    return line.starts_with("message: ") || line.starts_with("error: ") || line.starts_with("question: ");
  }
  Program program_;
};

std::string DecodedLine(const fs::path& data, const std::string& name, int line) {
  return DecodedCharacterLines(
      ReadCharacterFile(CharacterFile(DataFolder(data), name, RecordEnding)))[static_cast<std::size_t>(line - 1)];
}

class DriverDuel : public ::testing::Test {
 protected:
  // Both drivers start once their folders are there.
  static fs::path Prepared(const fs::path& data) {
    fs::create_directories(data);
    fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", data / "Characters", fs::copy_options::recursive);
    return data;
  }
  // The host names its hero and opens on any free port, which it tells with its code.
  void hostOpens() {
    host.send("type Form3.Edit1 Воин");
    std::istringstream line(host.ask("host 0"));
    std::string word;
    line >> word >> port;
    std::getline(line >> std::ws, code);
    ASSERT_EQ(word, "host:");
  }
  // The host opens; the guest joins.
  void open(const std::string& typed = {}) {
    hostOpens();
    guest.send("join 127.0.0.1 " + port + " " + (typed.empty() ? code : typed));
  }
  // The guest sends its Крыса, the host its Воин; the guest reads the host's
  // hero and takes the duel.
  void toBattle() {
    open();
    guest.send("wait Form3 visible 1");
    guest.send("type Form3.Edit2 Крыса");
    guest.send("click Form3.Button1");
    host.send("wait Form3.Edit2 Крыса");
    host.send("click Form3.Button1");
    guest.send("wait Form5.Button2 visible 1");
    guest.send("click Form5.Button2");
    ASSERT_EQ(guest.ask("wait Form1 visible 1\nget Form1.Label1"), "Воин");
  }
  // One action of whoever has the turn: close in, strike, or defend; the guest
  // acts on what its own game shows once it has run what the host's has.
  void act() {
    auto st = host.state();
    const bool hero = st["HeroTurn"] != "0";
    const bool near = st["Distance"] == "1";
    if (hero) {
      const bool points = host.ask("get Form1.HeroAP") != "0";
      host.send(std::string("click Form1.") + (!points ? "Image7" : near ? "Image4" : "Image6"));
      return;
    }
    guest.send("wait Form1.Memo1 \"" + host.ask("get Form1.Memo1") + "\"");
    const bool points = guest.ask("get Form1.MonsterAp") != "0";
    const bool blow = guest.ask("get Form1.Image18 visible") == "1";
    guest.send(std::string("click Form1.") + (!points        ? "Image21"
                                              : near && blow ? "Image18"
                                              : !near        ? "Image19"
                                                             : "Image21"));
    // The host takes the click: the turn comes back, or the battle is over.
    for (int i = 0; i < 500; ++i) {
      st = host.state();
      if (st["HeroTurn"] != "0" || host.ask("get Form1.Image7 visible") == "0") return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "the guest's click never reached the host";
  }
  bool decided() { return host.ask("get Form1.Image7 visible") == "0"; }

  // The drivers' private folders in a temporary folder of this test's own.
  static fs::path PrivateTemporaryFolder(const fs::path& path) {
    fs::create_directories(path);
    ::setenv("TMPDIR", path.c_str(), 1);
    return path;
  }

  CharacterFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  const fs::path temporary = PrivateTemporaryFolder(folder.root() / "tmp");
  const fs::path hostData = Prepared(folder.root() / "host");
  const fs::path guestData = Prepared(folder.root() / "guest");
  Script host{hostData};
  Script guest{guestData};
  std::string port, code;
};

TEST_F(DriverDuel, TwoDriversDuelToAKillAndBothKeepWhatTheyWon) {
  toBattle();
  for (int i = 0; i < 400 && !decided(); ++i) act();
  ASSERT_TRUE(decided());
  const std::string log = host.ask("get Form1.Memo1");
  EXPECT_EQ(guest.ask("wait Form1.Memo1 \"" + log + "\"\nget Form1.Memo1"), log) << "both logs, line for line";
  EXPECT_EQ(guest.ask("get Form1.Memo2"), host.ask("get Form1.Memo2")) << "both chronicles, every turn's line";
  EXPECT_TRUE(guest.said("message: Бой окончен."));
  // A guest's click on the hero's buttons does nothing: they take no clicks there.
  guest.send("click Form1.Image5");
  const std::string heroNow = host.ask("get Form2.Now"), heroGold = host.ask("get Form2.Gold");
  const std::string guestNow = guest.ask("get Form4.Now"), guestGold = guest.ask("get Form4.Gold");
  EXPECT_NE(heroNow + guestNow, "00") << "somebody won";

  host.send("close Form1");
  guest.send("close Form1");
  EXPECT_TRUE(host.until("ended"));
  EXPECT_TRUE(guest.until("ended"));
  EXPECT_EQ(host.end(), 0);
  EXPECT_EQ(guest.end(), 0);
  EXPECT_EQ(DecodedLine(hostData, "Воин", 16), heroNow);
  EXPECT_EQ(DecodedLine(hostData, "Воин", 3), heroGold);
  EXPECT_EQ(DecodedLine(guestData, "Крыса", 16), guestNow);
  EXPECT_EQ(DecodedLine(guestData, "Крыса", 3), guestGold);
  EXPECT_TRUE(fs::exists(guestData / "Characters" / "Крыса" / "Крыса.chr")) << "the guest's chronicle";
  EXPECT_FALSE(fs::exists(hostData / "Characters" / "Крыса" / "Крыса.chr")) << "nothing of the guest's at the host";
}

TEST_F(DriverDuel, AWrongCodeIsRefused) {
  open("кот кот кот кот");
  EXPECT_TRUE(guest.until("message: Неверный код приглашения."));
  EXPECT_EQ(host.ask("get Form5.Status"), "Кто-то ввёл неверный код. Ждём соперника…");
  EXPECT_EQ(guest.ask("get Form3 visible"), "0");
}

// Killed mid-battle, either side: the other saves what it holds and ends.
// The private folders of this test's games, below its TMPDIR.
int PrivateFolders() {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
    n += entry.path().filename().string().starts_with("velloran-duel-");
  return n;
}

TEST_F(DriverDuel, AKilledHostLeavesTheGuestSavedAndItsFolderGoesAtTheNextDuel) {
  toBattle();
  for (int i = 0; i < 4; ++i) act();
  auto st = host.state();
  std::istringstream bonus(st["MonsterBonus"]);
  int health = 0;
  bonus >> health;
  const int shown = std::stoi(guest.ask("wait Form1.Memo1 \"" + host.ask("get Form1.Memo1") + "\"\nget Form4.Health"));
  host.kill();
  EXPECT_TRUE(guest.until("ended"));
  EXPECT_TRUE(guest.said("message: Связь с соперником потеряна.")) << ::testing::PrintToString(guest.boxes);
  EXPECT_EQ(guest.end(), 0);
  EXPECT_EQ(DecodedLine(guestData, "Крыса", 4), std::to_string(shown - health));
  EXPECT_GE(PrivateFolders(), 1) << "the killed host's, left behind";
  // The next duel of any game removes it, and keeps only its own.
  Script next{hostData};
  EXPECT_EQ(next.ask("host 0").rfind("host: ", 0), 0u);
  EXPECT_EQ(PrivateFolders(), 1);
  EXPECT_EQ(next.end(), 0);
  EXPECT_EQ(PrivateFolders(), 0) << "and its own goes with it";
}

TEST_F(DriverDuel, AKilledGuestLeavesTheHostSaved) {
  toBattle();
  for (int i = 0; i < 4; ++i) act();
  const std::string health = host.ask("get Form2.Health");
  const int bonus = std::stoi(host.state()["HeroBonus"]);
  guest.kill();
  EXPECT_TRUE(host.until("ended"));
  EXPECT_TRUE(host.said("message: Связь с соперником потеряна.")) << ::testing::PrintToString(host.boxes);
  EXPECT_EQ(host.end(), 0);
  EXPECT_EQ(DecodedLine(hostData, "Воин", 4), std::to_string(std::stoi(health) - bonus));
}

// The host listens on IPv6 too: a guest with IPv6 reaches it with no router
// in between, here on ::1, from an invitation line as a click gives it.
TEST_F(DriverDuel, AGuestJoinsOverIPv6FromAnInvitationLine) {
  hostOpens();
  std::string words = code;
  std::replace(words.begin(), words.end(), ' ', '-');
  guest.send("join velloran://join/[::1]:" + port + "/" + words);
  // The dialog shows once the host takes the code; the host's hero is named after.
  guest.send("wait Form3 visible 1");
  EXPECT_EQ(guest.ask("wait Form3.Edit1 Воин\nget Form3.Edit1"), "Воин") << ::testing::PrintToString(guest.boxes);
  EXPECT_EQ(guest.ask("get Form5.Address"), "[::1]:" + port);
  EXPECT_EQ(guest.ask("get Form5.Code"), code);
}

// A stranger with the right code who then sends what no guest would: the host
// ends that duel with a message and waits for the next.
TEST_F(DriverDuel, AMalformedMessageEndsTheDuelNotTheHost) {
  hostOpens();
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port)));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  const auto sendAll = [fd](const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  };
  // The key exchange, as the game's guest makes it.
  HandEnd end(HandEnd::Role::Guest, *net::ReadInvitationCode(code));
  ASSERT_TRUE(sendAll(HandEnd::Hello()));
  char piece[4096];
  while (!end.open()) {
    const ssize_t n = ::recv(fd, piece, sizeof piece, 0);
    ASSERT_GT(n, 0) << "the host ended the exchange";
    const std::string answer = end.take(std::string_view(piece, static_cast<std::size_t>(n)));
    if (!answer.empty()) {
      ASSERT_TRUE(sendAll(answer));
    }
  }
  // A character whose name leads out of its folder.
  ASSERT_TRUE(sendAll(end.seal(std::string("\0\0\0\x05\x11\0\x03../", 10))));
  // The duel is over when the button offers to open another.
  host.send("wait Form5.Button1 Открыть");
  const std::string status = host.ask("get Form5.Status");
  EXPECT_EQ(status.rfind("Соперник прислал неверное сообщение, бой прерван", 0), 0u) << status;
  EXPECT_TRUE(host.said("message: " + status));
  EXPECT_EQ(host.ask("get Form5.Button1 visible"), "1") << "the host may open again";
  for (ssize_t n; (n = ::recv(fd, piece, sizeof piece, 0)) > 0;)
    end.take(std::string_view(piece, static_cast<std::size_t>(n)));
  ::close(fd);
  EXPECT_NE(end.plain.find(net::Encode(net::End{net::EndReason::Fault})), std::string::npos) << "the stranger is told";
}

}  // namespace
}  // namespace velloran::testing
