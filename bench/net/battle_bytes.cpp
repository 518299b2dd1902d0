// SPDX-License-Identifier: GPL-3.0-or-later
// A whole battle of the real game, mirrored: the host plays both sides under
// manual control from the bundled characters, and every change of its battle
// window and sheets goes through the wire's encoder and decoder onto a second
// game's windows, as the guest's would. Prints the bytes the battle took and
// whether the guest's windows ended up as the host's. Asserts nothing.
// Usage: battle_bytes [HERO MONSTER]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game.h"
#include "names/battle_window.h"
#include "names/start_dialog.h"
#include "net/battle_plan.h"
#include "toolkit/utf8.h"
#include "ui/gauge.h"

namespace fs = std::filesystem;
using namespace velloran;

namespace {

// Errors go to the output among the figures, and a question is answered no at once, so the run
// never waits for a person.
struct SilentBoxes : tk::MessageService {
  void message(const std::string&, const std::string&) override {}
  void error(const std::string&, const std::string& text) override { std::printf("error: %s\n", text.c_str()); }
  bool question(const std::string&, const std::string&) override { return false; }
};

// Members are built in the order they are declared, so the boxes, clock and random source exist
// before the application that takes them, and createGame gets a finished application although the
// constructor names only world. Destruction runs backwards, so the world goes before the
// application. Keep world last.
struct Game {
  explicit Game(const fs::path& data) : world(createGame(app, DataFolder(data))) {}
  SilentBoxes boxes;
  tk::FixedClock clock;
  // The seed is fixed and the same in both games, so runs do not differ through the seed.
  tk::LinearRandom random{20240601};
  tk::Application app{boxes, clock, random};
  std::unique_ptr<World> world;
  tk::Control& battle(tk::Name control) const { return (*world->Form1)[control]; }
  tk::Control& dialog(tk::Name control) const { return (*world->Form3)[control]; }
};

namespace B = BattleWindow;

// Source, sink and the final comparison all take their plan from here, so both ends list the same
// three forms in the same order.
net::MirrorPlan Plan(const Game& g) { return net::BattlePlan(*g.world->Form1, *g.world->Form2, *g.world->Form4); }

struct Counted {
  // The picture bytes are also part of bytes, so the two must not be added together.
  std::size_t messages = 0, bytes = 0, pictureBytes = 0;
};

bool Shows(const Game& g, tk::Name button) { return g.battle(button).showing(); }

// One action of whoever has the turn: closer, then the plainest blow, else defend.
void Act(Game& g) {
  // Read once, before any click: an action can pass the turn, and the later tries must still use
  // the buttons of the side that began.
  const bool hero = g.world->battle.HeroTurn != 0;
  // The log tells whether a click counted. While its text is unchanged the next try is made. At
  // distance 3, a step forward that writes a line makes both later conditions false, so no second
  // action follows; a step that writes nothing falls through to the attack, then to defending.
  const std::string before = g.battle(B::Memo1).text();
  const tk::Name forward = hero ? B::Image6 : B::Image19;
  const tk::Name attack = hero ? B::Image4 : B::Image18;
  const tk::Name defend = hero ? B::Image7 : B::Image21;
  if (g.world->battle.Distance > 1) g.app.click(g.battle(forward));
  if (g.battle(B::Memo1).text() == before && Shows(g, attack)) g.app.click(g.battle(attack));
  if (g.battle(B::Memo1).text() == before) g.app.click(g.battle(defend));
  // Now and then the mouse crosses the window, which redraws the gauges.
  g.app.mouseMove(*g.world->Form1);
}

}  // namespace

int main(int argc, char** argv) {
  // Names are taken only as a pair; a single argument is ignored and both defaults stand.
  const std::string heroName = argc > 2 ? argv[1] : "Воин";
  const std::string monsterName = argc > 2 ? argv[2] : "Орк";
  // The process id keeps runs at the same time in separate folders. Both games read this one copy,
  // never the source tree's characters.
  const fs::path play = fs::temp_directory_path() / ("velloran-battle-bytes-" + std::to_string(::getpid()));
  fs::create_directories(play);
  fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", play / "Characters", fs::copy_options::recursive);
  Game host(play), guest(play);
  net::MirrorSource source(Plan(host));
  // The guest paints gauges itself from its own world's fighters: the control named Health shows
  // the hero, any other the monster.
  net::MirrorSink sink(Plan(guest), [&guest](tk::Control& gauge) {
    DrawGauge(gauge, B::Health == gauge.name() ? guest.world->hero() : guest.world->monster());
  });
  Counted start, battle;
  // The stream's callback holds this pointer by reference, so pointing it at the other total later
  // is enough to split the start from the battle.
  Counted* counting = &start;

  // The names as a player types them; "#" and the box for manual control.
  host.app.type(host.dialog(StartDialog::Edit1), tk::codePoints(heroName));
  host.app.type(host.dialog(StartDialog::Edit2), tk::codePoints(monsterName));
  host.app.keyPress(host.dialog(StartDialog::Edit1), U'#');
  host.app.toggle(host.dialog(StartDialog::CheckBox1));
  host.app.click(host.dialog(StartDialog::Button1));
  if (!host.world->Form1->visible()) {
    std::printf("the battle did not start\n");
    return 1;
  }

  const auto t0 = std::chrono::steady_clock::now();
  source.stream([&](const net::Message& m) {
    const std::string frame = net::Encode(m);
    // Each message gets a fresh reader fed with one whole frame, so next() must yield a message at
    // once; its result is used without a test.
    net::FrameReader reader;
    reader.feed(frame);
    const net::Message got = net::Decode(*reader.next());
    ++counting->messages;
    counting->bytes += frame.size();
    // Only changes and pictures reach the guest's windows. Any other message would be counted but
    // not applied.
    if (auto* c = std::get_if<net::Change>(&got)) sink.apply(*c);
    if (auto* p = std::get_if<net::Picture>(&got)) {
      counting->pictureBytes += frame.size();
      sink.apply(*p);
    }
  });
  // What the source handed over before stream returned stays in the start's total; everything
  // after this goes to the battle's.
  counting = &battle;
  int actions = 0;
  // The defend button showing means the battle is undecided. The cap ends a battle in which
  // neither side wins.
  while (Shows(host, B::Image7) && actions < 5000) {
    Act(host);
    ++actions;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  int differences = 0;
  for (tk::Form* form : {host.world->Form1, host.world->Form2, host.world->Form4}) {
    for (const auto& c : form->controls()) {
      // Controls outside the plan are never sent, so a difference there would mean nothing; timers
      // are left out too.
      if (!Plan(host).mirrored(*c) || c->kind() == tk::Kind::Timer) continue;
      const tk::Control& g = *guest.app.form(form->name()).find(c->name());
      if (g.text() != c->text() || g.visible() != c->visible() || g.hint() != c->hint() || g.left() != c->left()) {
        // Every difference is counted, but only the first five are named.
        if (++differences <= 5) std::printf("  differs: %s\n", c->qualifiedName().c_str());
      }
    }
  }
  // The comparison above reads no pixels, so each gauge is sampled at one point.
  const bool gaugesAlike = guest.battle(B::HealthM).pixel(45, 10) == host.battle(B::HealthM).pixel(45, 10) &&
                           guest.battle(B::Health).pixel(45, 30) == host.battle(B::Health).pixel(45, 30);

  std::printf("%s against %s, manual control, %d actions, the battle %s\n", heroName.c_str(), monsterName.c_str(),
              actions, Shows(host, B::Image7) ? "undecided" : "decided");
  std::printf(
      "the start (what differs from the design: names, portraits, items, sheets): %6zu bytes in %zu messages,"
      " %zu of them pictures\n",
      start.bytes, start.messages, start.pictureBytes);
  std::printf("the battle:                                                %6zu bytes in %zu messages (%.0f a action)\n",
              battle.bytes, battle.messages, actions ? static_cast<double>(battle.bytes) / actions : 0.0);
  std::printf("a battle's bytes, start included: %zu (goal: at most 100 KB)\n", start.bytes + battle.bytes);
  std::printf("mirroring took %.1f ms for the whole battle, encoding and applying included\n", ms);
  std::printf("the guest's windows match the host's: %s (%d differences); gauges alike: %s\n",
              differences == 0 ? "yes" : "no", differences, gaugesAlike ? "yes" : "no");

  fs::remove_all(play);
  // The exit code follows the compared controls alone; the gauges' result is only printed.
  return differences == 0 ? 0 : 1;
}
