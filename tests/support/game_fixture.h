// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole game on the headless toolkit, with stand-ins for the message box,
// the clock and the random generator.
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game.h"
#include "names/battle_window_names.h"
#include "support/control_names.h"
#include "toolkit/application.h"
#include "toolkit/error.h"

namespace velloran::testing {

class RecordingMessages : public tk::MessageService {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  void message(const std::string&, const std::string& text) override { messages.push_back(text); }
  void error(const std::string&, const std::string& text) override { errors.push_back(text); }
  // Answered from the queue; "Нет" when it is empty.
  std::vector<std::string> questions;
  std::deque<bool> answers;
  bool question(const std::string&, const std::string& text) override {
    questions.push_back(text);
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
};

struct GameFixture {
  // The game plays in `data`: by default the folder the test runs in, which a
  // character folder fixture made before it has chosen.
  explicit GameFixture(const std::filesystem::path& data = std::filesystem::current_path())
      : world(createGame(app, DataFolder(data))) {}

  RecordingMessages boxes;
  tk::FixedClock clock;
  tk::LinearRandom generator{12345};
  tk::ScriptedRandom random{generator};
  tk::Application app{boxes, clock, random};
  std::unique_ptr<World> world;

  tk::Form& battle() const { return *world->Form1; }
  tk::Form& heroWindow() const { return *world->Form2; }
  tk::Form& dialog() const { return *world->Form3; }
  tk::Form& monsterWindow() const { return *world->Form4; }
  const CharacterSheet& hero() const { return world->hero(); }
  const CharacterSheet& monster() const { return world->monster(); }

  // Queues values for the coming random draws.
  void draws(std::initializer_list<long long> values) {
    for (long long v : values) random.queue.push_back(v);
  }
  static void fill(const CharacterSheet& sheet, std::initializer_list<std::pair<const char*, const char*>> fields) {
    for (const auto& [name, text] : fields) ByName(sheet.form(), name).setText(text);
  }
  // Shows the battle window as the start sequence leaves it, with names set.
  void openBattle(const std::string& hero = "Ян", const std::string& monster = "Волк") {
    battle()[BattleWindow::Label1].setText(hero);
    battle()[BattleWindow::Label2].setText(monster);
    world->Form1->show();
  }
  void click(tk::Name name) { app.click(ByName(battle(), name)); }
  void click(const char* name) { app.click(ByName(battle(), name)); }
  std::string text(const char* name) const { return ByName(battle(), name).text(); }
};

}  // namespace velloran::testing
