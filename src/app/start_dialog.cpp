#include "app/start_dialog.h"

#include "ui/battle_window.h"

namespace velloran {

void BuildStartDialog(World& world) {
  using tk::Kind;
  tk::Form& f = *world.Form3;
  f.setBounds(389, 222, 121, 121);
  f.border = tk::Border::Dialog;
  f.build({
      {"Edit1", Kind::Edit, 0, 0, 121, 21},
      {"Button1", Kind::Button, 25, 80, 75, 25, "Принять"},
      {"Edit2", Kind::Edit, 0, 35, 121, 21},
      {"CheckBox1", Kind::CheckBox, 0, 60, 121, 17, "Ручное управление", "", false},
      {"Image1", Kind::Picture, 0, 100, 26, 21},
  });
  f.tabOrder = {&f["Edit1"], &f["Button1"], &f["Edit2"], &f["CheckBox1"]};
}

void FormActivate(World& world) {
  world.HeroHasBow = false;
  world.TwoHanded = false;
}

void Button1KeyPress(World& world, char32_t ch) {
  if (ch == U'#') (*world.Form3)["CheckBox1"].show();
}

void CheckBox1Click(World& world) {
  const bool manual = (*world.Form3)["CheckBox1"].checked();
  tk::Form& battle = *world.Form1;
  battle["Timer1"].setEnabled(!manual);
  for (const std::string& name : MonsterButtons()) battle[name].setEnabled(manual);
}

}  // namespace velloran
