// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/command_line.h"

#include "names/battle_window_names.h"
#include "names/start_dialog_names.h"
#include "toolkit/control.h"

namespace velloran {
namespace {

tk::Control& CommandLine(World& world) { return (*world.Form1)[BattleWindow::Edit1]; }

// The name as typed in the start dialog, not the battle window's label.
std::string CheatMessage(World& world) { return (*world.Form3)[StartDialog::Edit1].text() + " играет нечестно!!!"; }

}  // namespace

const std::string& AuthorCredit() {
  static const std::string text = "Velloran — поединок на трёх шагах. Сделано командой Velloran.";
  return text;
}

void FormKeyDown(World& world, int key) {
  if (key == tk::keys::Shift) CommandLine(world).show();
}

void Edit1Enter(World& world) { CommandLine(world).setText(""); }

void Edit1Exit(World& world) { CommandLine(world).hide(); }

void Edit1Change(World& world) {
  // Three independent tests on the whole text, each read afresh.
  if (CommandLine(world).text() == "RZDYH") world.app.showMessage(AuthorCredit());
  if (CommandLine(world).text() == "runeofdawn") {
    world.app.showMessage(CheatMessage(world));
    // Read after the box is closed: the Monster may have acted meanwhile.
    world.hero().setText(Field::Health, world.hero().text(Field::MaxHealth));
  }
  if (CommandLine(world).text() == "stormbynight") {
    world.app.showMessage(CheatMessage(world));
    world.hero().setText(Field::Mana, world.hero().text(Field::MaxMana));
  }
}

}  // namespace velloran
