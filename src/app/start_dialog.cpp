// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start_dialog.h"

#include "names/start_dialog_names.h"
#include "ui/battle_window.h"

namespace velloran {

// Lays out the start dialog and handles its small events: a "#" key reveals the check box, and the
// check box decides who plays the Monster.
void BuildStartDialog(World& world) {
  using tk::Kind;
  tk::Form& f = *world.Form3;
  f.setBounds(389, 222, 121, 121);
  f.border = tk::Border::Dialog;
  f.build({
      {StartDialog::Edit1, Kind::Edit, 0, 0, 121, 21},
      {StartDialog::Button1, Kind::Button, 25, 80, 75, 25, "Принять"},
      {StartDialog::Edit2, Kind::Edit, 0, 35, 121, 21},
      {StartDialog::CheckBox1, Kind::CheckBox, 0, 60, 121, 17, "Ручное управление", "", false},
      {StartDialog::Image1, Kind::Picture, 0, 100, 26, 21},
  });
  // The list holds addresses of controls that build has just created, so it has to come after it.
  f.tabOrder = {&f[StartDialog::Edit1], &f[StartDialog::Button1], &f[StartDialog::Edit2], &f[StartDialog::CheckBox1]};
}

void FormActivate(World& world) {
  world.HeroHasBow = false;
  world.TwoHanded = false;
}

void Button1KeyPress(World& world, char32_t ch) {
  if (ch == U'#') (*world.Form3)[StartDialog::CheckBox1].show();
}

void CheckBox1Click(World& world) {
  const bool manual = (*world.Form3)[StartDialog::CheckBox1].checked();
  tk::Form& battle = *world.Form1;
  // One of the two drives the Monster, never both: ticked, the timer stops and the buttons
  // respond; cleared, the timer runs and they don't.
  battle[BattleWindow::Timer1].setEnabled(!manual);
  for (tk::Name name : MonsterButtons()) battle[name].setEnabled(manual);
}

}  // namespace velloran
