// SPDX-License-Identifier: GPL-3.0-or-later
// How many timer ticks per second the game asks for, at the moments a player
// sees: just started, settled, a sheet window sliding, the battle idle again.
// A plain count from the timers' intervals; no time is measured.
#include <cstdio>
#include <memory>

#include "app/game.h"
#include "names/battle_window_names.h"
#include "names/sheet_window_names.h"
#include "toolkit/application.h"

namespace {

struct SilentBoxes : tk::MessageService {
  void message(const std::string&, const std::string&) override {}
  void error(const std::string&, const std::string& text) override { std::printf("error: %s\n", text.c_str()); }
  bool question(const std::string&, const std::string& text) override {
    std::printf("question: %s\n", text.c_str());
    return false;
  }
};

struct Demand {
  int running = 0;
  double ticksPerSecond = 0;
  double ifAlwaysRunning = 0;  // every timer's rate, as when the slide timers never stop
};

Demand Measure(const tk::Application& app) {
  Demand d;
  for (const tk::Control* t : app.timers()) {
    const double rate = 1000.0 / (t->interval() > 0 ? t->interval() : 1);
    d.ifAlwaysRunning += rate;
    if (t->enabled()) {
      ++d.running;
      d.ticksPerSecond += rate;
    }
  }
  return d;
}

void Print(const char* moment, const tk::Application& app) {
  const Demand d = Measure(app);
  std::printf("%-34s running timers %d  ticks/s asked %7.0f  (all timers running: %5.0f)\n", moment, d.running,
              d.ticksPerSecond, d.ifAlwaysRunning);
}

// Ticks the slide timers as the desktop would, until they stop of themselves.
int SettleSheets(tk::Application& app) {
  int ticks = 0;
  for (bool moved = true; moved && ticks < 100000;) {
    moved = false;
    for (tk::Control* t : app.timers())
      if (t->enabled() && t->interval() == 1) {
        app.tick(*t);
        ++ticks;
        moved = true;
      }
  }
  return ticks;
}

}  // namespace

int main() {
  SilentBoxes boxes;
  tk::FixedClock clock;
  tk::LinearRandom random;
  tk::Application app{boxes, clock, random};
  // No file is read: the game waits at its start dialog.
  std::unique_ptr<velloran::World> world = velloran::createGame(app, velloran::DataFolder("."));

  Print("just started", app);
  std::printf("  slide ticks until settled: %d\n", SettleSheets(app));
  Print("settled, start dialog", app);

  world->Form1->show();
  Print("battle window open", app);

  app.click((*world->Form1)[velloran::BattleWindow::Image1]);
  app.click((*world->Form2)[velloran::SheetWindow::Image1]);
  Print("hero sheet sliding open", app);
  std::printf("  slide ticks to open: %d\n", SettleSheets(app));
  Print("hero sheet open, idle", app);

  app.click((*world->Form2)[velloran::SheetWindow::Button1]);
  (*world->Form1)[velloran::BattleWindow::Timer1].setEnabled(false);  // as after the battle has ended
  Print("battle over, idle", app);
  return 0;
}
