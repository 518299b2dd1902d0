// SPDX-License-Identifier: GPL-3.0-or-later
// Two whole headless games duel on loopback, as two players' games would: the
// host's "Воин" against the guest's "Орк", every action clicked on the acting
// player's own window, each game computing the battle itself. An action's
// round trip is the guest's click on a Monster's button until its log line
// shows on the guest's window (to the host, which orders and runs it, and back
// as an action the guest runs and checks); the battle's bytes are what both
// sides sent, the start (both characters' folders, the commitments) apart
// from the clicks; the idle duel's wake-ups are counted over a quiet stretch.
// Prints figures; asserts nothing.
// Usage: game_duel [BATTLES]
#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "duel/duel.h"
#include "names/battle_window_names.h"
#include "names/duel_window_names.h"
#include "names/start_dialog_names.h"
#include "net/tcp_network.h"
#include "toolkit/utf8.h"

using namespace velloran;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
namespace B = BattleWindow;

namespace {

// The TCP network, counting what is sent and how often the game is woken.
class Counted : public tk::Network, tk::NetworkListener {
 public:
  net::TcpNetwork real;
  std::uint64_t sent = 0, wakes = 0;
  void setListener(tk::NetworkListener* l) override {
    listener_ = l;
    real.setListener(l ? this : nullptr);
  }
  std::uint16_t listen(std::uint16_t port) override { return real.listen(port); }
  void stopListening() override { real.stopListening(); }
  tk::PeerId connect(const std::string& host, std::uint16_t port) override { return real.connect(host, port); }
  void send(tk::PeerId peer, std::string_view bytes) override {
    sent += bytes.size();
    real.send(peer, bytes);
  }
  void close(tk::PeerId peer) override { real.close(peer); }
  std::string peerAddress(tk::PeerId peer) const override { return real.peerAddress(peer); }
  std::vector<std::string> localAddresses() const override { return real.localAddresses(); }
  tk::Millis now() const override { return real.now(); }
  void wakeAt(tk::Millis when) override { real.wakeAt(when); }

 private:
  void accepted(tk::PeerId p) override { listener_->accepted(p); }
  void connected(tk::PeerId p) override { listener_->connected(p); }
  void received(tk::PeerId p, std::string_view b) override { listener_->received(p, b); }
  void closed(tk::PeerId p, tk::CloseCause c, const std::string& d) override { listener_->closed(p, c, d); }
  void woke() override {
    ++wakes;
    listener_->woke();
  }
  tk::NetworkListener* listener_ = nullptr;
};

struct Game {
  explicit Game(const fs::path& data) : world(createGame(app, DataFolder(data))) {}
  tk::SilentMessages boxes;
  tk::FixedClock clock;
  tk::LinearRandom random{7};
  tk::Application app{boxes, clock, random};
  std::unique_ptr<World> world;
  Counted network;
  std::unique_ptr<Duel> duel;
  tk::Control& at(const char* form, tk::Name name) { return app.form(form)[name]; }
};

fs::path Folder() {
  std::string folder = (fs::temp_directory_path() / "velloran-game-duel.XXXXXX").string();
  if (!::mkdtemp(folder.data())) std::abort();
  fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", fs::path(folder) / "Characters",
           fs::copy_options::recursive);
  return folder;
}

template <class Done>
bool PumpUntil(Game& a, Game& b, Done done, int ms = 2000) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() > until) return false;
    a.network.real.pump(0);
    b.network.real.pump(0);
  }
  return true;
}

struct Battle {
  std::vector<double> roundTrips;   // ms, the guest's actions
  std::vector<double> hostToGuest;  // ms, the host's actions until the guest's window shows them
  std::uint64_t bytes = 0, startBytes = 0;
  int actions = 0;
  bool decided = false;
  double handshake = 0;
};

// The host opens on any free port, the guest joins and sends its character, the
// host starts. Returns the handshake's time: the guest's click on "Подключиться"
// to its start dialog shown, the connection, the key exchange keyed by the code
// and the host's proof through the channel between.
double ToBattle(Game& host, Game& guest) {
  host.duel = OpenDuel(*host.world, host.network, {DuelRole::Host, "0"});
  const std::string port = host.at("Form5", DuelWindow::Port).text();
  guest.duel = OpenDuel(*guest.world, guest.network, {DuelRole::Guest, "127.0.0.1:" + port});
  host.app.type(host.at("Form3", StartDialog::Edit1), tk::codePoints("Воин"));
  guest.app.type(guest.at("Form5", DuelWindow::Code), tk::codePoints(host.at("Form5", DuelWindow::Code).text()));
  const auto joining = Clock::now();
  guest.app.click(guest.at("Form5", DuelWindow::Button1));
  PumpUntil(host, guest, [&] { return guest.world->Form3->visible(); });
  const double handshake = std::chrono::duration<double, std::milli>(Clock::now() - joining).count();
  guest.app.type(guest.at("Form3", StartDialog::Edit2), tk::codePoints("Орк"));
  guest.app.click(guest.at("Form3", StartDialog::Button1));
  PumpUntil(host, guest, [&] { return host.at("Form3", StartDialog::Edit2).text() == "Орк"; });
  host.app.click(host.at("Form3", StartDialog::Button1));
  PumpUntil(host, guest, [&] { return guest.at("Form5", DuelWindow::Button2).visible(); });
  guest.app.click(guest.at("Form5", DuelWindow::Button2));
  PumpUntil(host, guest, [&] { return guest.world->Form1->visible(); });
  return handshake;
}

Battle Play(const fs::path& hostData, const fs::path& guestData) {
  Game host(hostData), guest(guestData);
  Battle battle;
  battle.handshake = ToBattle(host, guest);
  // The start's last confirmation comes in.
  PumpUntil(
      host, guest, [&] { return false; }, 50);
  battle.startBytes = host.network.sent + guest.network.sent;
  tk::Control& log = guest.at("Form1", B::Memo1);
  while (host.at("Form1", B::Image7).visible() && battle.actions < 500) {
    const bool hero = host.world->battle.HeroTurn != 0;
    Game& g = hero ? host : guest;
    const std::string before = log.text();
    const auto press = [&](tk::Name name) {
      if (!g.at("Form1", name).showing()) return false;
      const auto start = Clock::now();
      g.app.click(g.at("Form1", name));
      if (!PumpUntil(
              host, guest, [&] { return log.text() != before; }, 50))
        return false;
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      (hero ? battle.hostToGuest : battle.roundTrips).push_back(ms);
      return true;
    };
    const bool acted = (host.world->battle.Distance > 1 && press(hero ? B::Image6 : B::Image19)) ||
                       press(hero ? B::Image4 : B::Image18) || press(hero ? B::Image7 : B::Image21);
    if (!acted) break;
    ++battle.actions;
  }
  battle.decided = !host.at("Form1", B::Image7).visible();
  PumpUntil(
      host, guest, [&] { return false; }, 100);
  battle.bytes = host.network.sent + guest.network.sent;
  return battle;
}

// A duel that waits in the battle with nobody clicking: how often each game is woken.
void Idle(const fs::path& hostData, const fs::path& guestData, int seconds) {
  Game host(hostData), guest(guestData);
  (void)ToBattle(host, guest);
  host.network.wakes = guest.network.wakes = 0;
  const std::uint64_t sentBefore = host.network.sent + guest.network.sent;
  // Each game waits as its program would: in its network's poll until something is due.
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < until) {
    host.network.real.pump(20);
    guest.network.real.pump(20);
  }
  std::printf(
      "an idle duel over %d s: the host woken %llu times, the guest %llu (one keep-alive each 1.5 s), "
      "%llu bytes\n",
      seconds, static_cast<unsigned long long>(host.network.wakes),
      static_cast<unsigned long long>(guest.network.wakes),
      static_cast<unsigned long long>(host.network.sent + guest.network.sent - sentBefore));
}

}  // namespace

int main(int argc, char** argv) {
  const int battles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<double> all, fromHost, handshakes;
  std::uint64_t bytes = 0, startBytes = 0;
  int actions = 0, decided = 0;
  for (int i = 0; i < battles; ++i) {
    const fs::path hostData = Folder(), guestData = Folder();
    const Battle b = Play(hostData, guestData);
    all.insert(all.end(), b.roundTrips.begin(), b.roundTrips.end());
    fromHost.insert(fromHost.end(), b.hostToGuest.begin(), b.hostToGuest.end());
    handshakes.push_back(b.handshake);
    if (b.bytes > bytes) {
      bytes = b.bytes;
      startBytes = b.startBytes;
    }
    actions += b.actions;
    decided += b.decided ? 1 : 0;
    if (i == 0) Idle(hostData, guestData, 6);
    fs::remove_all(hostData);
    fs::remove_all(guestData);
  }
  std::sort(all.begin(), all.end());
  std::sort(fromHost.begin(), fromHost.end());
  const auto at = [&](double q) {
    return all.empty() ? 0.0 : all[static_cast<std::size_t>(q * static_cast<double>(all.size() - 1))];
  };
  const auto hostAt = [&](double q) {
    return fromHost.empty() ? 0.0 : fromHost[static_cast<std::size_t>(q * static_cast<double>(fromHost.size() - 1))];
  };
  std::printf("Воин (host) against Орк (guest), two headless games on loopback: %d battles, %d decided, %d actions\n",
              battles, decided, actions);
  std::sort(handshakes.begin(), handshakes.end());
  std::printf(
      "the handshake, the guest's click to its start dialog: the connection, the key exchange, the host's "
      "proof (%zu):\n  median %.3f ms   worst %.3f ms   (goal: at most 50 ms)\n",
      handshakes.size(), handshakes[handshakes.size() / 2], handshakes.back());
  std::printf("a guest's action through the encrypted channel, click to its log line on the guest's window (%zu):\n",
              all.size());
  std::printf("  median %.3f ms   90%% %.3f ms   99%% %.3f ms   worst %.3f ms   (goal: at most 5 ms)\n", at(0.5),
              at(0.9), at(0.99), all.empty() ? 0.0 : all.back());
  std::printf("a host's action, click to its log line on the guest's window (%zu):\n", fromHost.size());
  std::printf("  median %.3f ms   90%% %.3f ms   worst %.3f ms\n", hostAt(0.5), hostAt(0.9),
              fromHost.empty() ? 0.0 : fromHost.back());
  std::printf("a battle's bytes, both ways, the start included: at most %llu (goal: at most 100 KB)\n",
              static_cast<unsigned long long>(bytes));
  std::printf("  of them the start (both characters' folders, commitments, secrets): %llu; the clicks: %llu\n",
              static_cast<unsigned long long>(startBytes), static_cast<unsigned long long>(bytes - startBytes));
  return 0;
}
