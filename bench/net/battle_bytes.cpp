// SPDX-License-Identifier: GPL-3.0-or-later
// A whole battle of the real game as a duel of two headless games on the
// in-memory network, each computing it: the host plays the hero, the guest the
// Monster, from the bundled characters, every action clicked on the acting
// player's own window. Prints the bytes the duel took: the key exchange's
// frames in the clear by kind, then the encrypted records, and what the
// records add to the frames they carry; and whether both games ended with the
// same battle. Asserts nothing.
// Usage: battle_bytes [HERO MONSTER]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/game.h"
#include "duel/duel.h"
#include "names/battle_window_names.h"
#include "names/duel_window_names.h"
#include "names/start_dialog_names.h"
#include "net/memory_network.h"
#include "net/messages.h"
#include "net/secure_channel.h"
#include "toolkit/utf8.h"

namespace fs = std::filesystem;
using namespace velloran;

namespace {

namespace B = BattleWindow;

// The memory network, counting what each side sends: the frames in the clear
// by the kind of their message, until the side's last frame of the key
// exchange (an answer or a proof), then the encrypted records.
class Counted : public tk::Network {
 public:
  // The address is the name the other side connects by: the guest's duel below is opened on
  // "host", the address given to the host's network.
  Counted(net::MemoryHub& hub, std::string address) : real_(hub, std::move(address)) {}
  std::map<std::string, std::pair<std::size_t, std::size_t>> kinds;  // messages, bytes
  // bytes takes in every send, clear or encrypted, while records and recordBytes grow only once a
  // stream is sealed and a record is whole.
  std::size_t bytes = 0, records = 0, recordBytes = 0;

  void setListener(tk::NetworkListener* l) override { real_.setListener(l); }
  std::uint16_t listen(std::uint16_t port) override { return real_.listen(port); }
  void stopListening() override { real_.stopListening(); }
  tk::PeerId connect(const std::string& host, std::uint16_t port) override { return real_.connect(host, port); }
  // Counts first, then passes the data on unchanged, so the measuring doesn't alter the duel.
  void send(tk::PeerId peer, std::string_view data) override {
    bytes += data.size();
    // The first send to a peer creates its stream, unsealed and with an empty reader.
    Stream& stream = streams_[peer];
    if (stream.sealed) {
      count(stream, data);
    } else {
      stream.reader.feed(data);
      // One send may hold part of a frame or several, so the reader keeps what is incomplete for
      // the next send. Sealing takes effect from the next send, as this loop still reads the rest
      // of the current data as clear frames; the count therefore relies on the last clear frame
      // ending its send.
      while (auto frame = stream.reader.next()) {
        auto& [messages, size] = kinds[net::TypeName(frame->type)];
        ++messages;
        size += net::FrameHeaderSize + frame->payload.size();
        if (frame->type == net::MessageType::KeyAnswer || frame->type == net::MessageType::KeyProof)
          stream.sealed = true;
      }
    }
    real_.send(peer, data);
  }
  void close(tk::PeerId peer) override { real_.close(peer); }
  std::string peerAddress(tk::PeerId peer) const override { return real_.peerAddress(peer); }
  std::vector<std::string> localAddresses() const override { return real_.localAddresses(); }
  tk::Millis now() const override { return real_.now(); }
  void wakeAt(tk::Millis when) override { real_.wakeAt(when); }

 private:
  struct Stream {
    net::FrameReader reader;
    bool sealed = false;
    std::string pending;  // a record not yet whole
  };
  // Records from their headers: a length, then a sequence number.
  void count(Stream& stream, std::string_view data) {
    // Sends needn't line up with records: the bytes gather here, and the loop takes off as many
    // whole records as there are.
    stream.pending.append(data);
    while (stream.pending.size() >= net::RecordHeaderBytes) {
      std::size_t length = 0;
      // The length is the header's first four bytes, highest first: 00 00 01 2C gives 1 * 256 + 44
      // = 300. Without the cast, a byte from 80 up could be negative where char is signed and
      // spoil the sum.
      for (std::size_t i = 0; i < 4; ++i) length = (length << 8) | static_cast<unsigned char>(stream.pending[i]);
      // The length leaves out the header, hence the sum. An incomplete record stays in pending
      // untouched, and its header is read again when more bytes come.
      if (stream.pending.size() < net::RecordHeaderBytes + length) break;
      ++records;
      recordBytes += net::RecordHeaderBytes + length;
      stream.pending.erase(0, net::RecordHeaderBytes + length);
    }
  }
  net::MemoryNetwork real_;
  std::map<tk::PeerId, Stream> streams_;
};

// Members are built in the order declared and destroyed in reverse, and that order matters: app
// takes boxes, clock and random, the world is created from app, and duel, which uses both world
// and network, goes first.
struct Game {
  Game(const fs::path& data, net::MemoryHub& hub, const char* address)
      : world(createGame(app, DataFolder(data))), network(hub, address) {}
  tk::SilentMessages boxes;
  tk::FixedClock clock;
  // A fixed seed, the same in both games, makes this generator's sequence repeat from run to run.
  tk::LinearRandom random{20240601};
  tk::Application app{boxes, clock, random};
  std::unique_ptr<World> world;
  Counted network;
  std::unique_ptr<Duel> duel;
  tk::Control& at(const char* form, tk::Name name) const { return app.form(form)[name]; }
};

// Gives each game its own copy of the characters, so neither touches the source tree or the
// other's files. The process id keeps concurrent runs apart, and a leftover folder of the same
// name is cleared first. The caller removes the folder.
fs::path Copy(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("velloran-battle-bytes-" + name + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", folder / "Characters", fs::copy_options::recursive);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  // The names count only as a pair: with a single argument both defaults stay.
  const std::string heroName = argc > 2 ? argv[1] : "Воин";
  const std::string monsterName = argc > 2 ? argv[2] : "Орк";
  const fs::path hostData = Copy("host"), guestData = Copy("guest");
  // Declared outside the block below so that it outlives both games' networks, which are built on
  // it.
  net::MemoryHub hub;
  int actions = 0;
  bool same = true, decided = false;
  std::size_t startBytes = 0, hostBytes = 0, guestBytes = 0, records = 0, recordBytes = 0;
  std::map<std::string, std::pair<std::size_t, std::size_t>> kinds;
  {
    Game host(hostData, hub, "host"), guest(guestData, hub, "guest");
    // The host opens first, since its window must show the code that is typed into the guest's.
    host.duel = OpenDuel(*host.world, host.network, {DuelRole::Host, ""});
    guest.duel = OpenDuel(*guest.world, guest.network, {DuelRole::Guest, "host"});
    host.app.type(host.at("Form3", StartDialog::Edit1), tk::codePoints(heroName));
    guest.app.type(guest.at("Form5", DuelWindow::Code), tk::codePoints(host.at("Form5", DuelWindow::Code).text()));
    guest.app.click(guest.at("Form5", DuelWindow::Button1));
    // The hub carries traffic only when told to, so each step is delivered before the other side's
    // next click, which depends on it.
    hub.deliver();
    guest.app.type(guest.at("Form3", StartDialog::Edit2), tk::codePoints(monsterName));
    guest.app.click(guest.at("Form3", StartDialog::Button1));
    hub.deliver();
    host.app.click(host.at("Form3", StartDialog::Button1));
    hub.deliver();
    guest.app.click(guest.at("Form5", DuelWindow::Button2));
    hub.deliver();
    if (!host.world->Form1->visible() || !guest.world->Form1->visible()) {
      std::printf("the battle did not start\n");
      return 1;
    }
    // Taken before the first action, so that subtracting it from the total leaves the battle's own
    // bytes.
    startBytes = host.network.bytes + guest.network.bytes;
    // Whoever has the turn steps closer, strikes, or defends.
    while (host.at("Form1", B::Image7).visible() && actions < 5000) {
      // The turn is read from the host's battle alone, and it picks both whose window is clicked
      // and which buttons are tried.
      const bool hero = host.world->battle.HeroTurn != 0;
      Game& g = hero ? host : guest;
      const std::string before = host.at("Form1", B::Memo1).text();
      // Succeeds only if the host's log changed, so a button that is hidden or does nothing lets
      // the next choice be tried.
      const auto press = [&](tk::Name name) {
        if (g.at("Form1", name).showing()) g.app.click(g.at("Form1", name));
        hub.deliver();
        return host.at("Form1", B::Memo1).text() != before;
      };
      // The first press that works ends the chain. At distance 1 the step is skipped and the
      // strike comes first; if nothing works, the loop stops and the battle may be left undecided.
      if (!((host.world->battle.Distance > 1 && press(hero ? B::Image6 : B::Image19)) ||
            press(hero ? B::Image4 : B::Image18) || press(hero ? B::Image7 : B::Image21)))
        break;
      ++actions;
    }
    decided = !host.at("Form1", B::Image7).visible();
    // Compared as shown in the windows, while both games still exist.
    for (tk::Name name : {B::Memo1, B::Memo2, B::HeroAP, B::MonsterAp})
      same = same && host.at("Form1", name).text() == guest.at("Form1", name).text();
    // The figures are copied out because the networks end with this block.
    hostBytes = host.network.bytes;
    guestBytes = guest.network.bytes;
    for (const Counted* side : {&host.network, &guest.network}) {
      for (const auto& [kind, counted] : side->kinds) {
        kinds[kind].first += counted.first;
        kinds[kind].second += counted.second;
      }
      records += side->records;
      recordBytes += side->recordBytes;
    }
  }
  const std::size_t total = hostBytes + guestBytes;
  std::printf("%s (host) against %s (guest), each game computing the battle: %d actions, the battle %s\n",
              heroName.c_str(), monsterName.c_str(), actions, decided ? "decided" : "undecided");
  std::printf("the start (the key exchange, both characters' folders, commitments, secrets): %6zu bytes\n", startBytes);
  // With no actions the average is printed as 0 instead of dividing by zero.
  std::printf("the battle (clicks, actions with their digests, confirmations):   %6zu bytes (%.0f an action)\n",
              total - startBytes, actions ? static_cast<double>(total - startBytes) / actions : 0.0);
  std::printf(
      "a battle's bytes, start included: %zu, %zu from the host and %zu from the guest (goal: at most 100 KB)\n", total,
      hostBytes, guestBytes);
  std::printf("in the clear, the key exchange:\n");
  for (const auto& [kind, counted] : kinds)
    std::printf("  %-18s %5zu messages %7zu bytes\n", kind.c_str(), counted.first, counted.second);
  // Each record adds one header and one tag. If these came to 200 of 1200 record bytes, the frames
  // alone would be 1000 and the encryption would add 20.0%.
  const std::size_t overhead = records * (net::RecordHeaderBytes + net::RecordTagBytes);
  std::printf(
      "encrypted, everything after it: %zu records, %zu bytes, of them %zu the records' headers and tags;\n"
      "  the same frames in the clear would be %zu bytes (%.1f%% more encrypted)\n",
      records, recordBytes, overhead, recordBytes - overhead,
      recordBytes > overhead ? 100.0 * static_cast<double>(overhead) / static_cast<double>(recordBytes - overhead)
                             : 0.0);
  std::printf("both games' logs, chronicles and action points alike: %s\n", same ? "yes" : "no");
  // Both games are gone by now, so nothing of theirs still uses the folders.
  fs::remove_all(hostData);
  fs::remove_all(guestData);
  // The status reflects agreement only: an undecided battle still gives 0 if both windows match.
  return same ? 0 : 1;
}
