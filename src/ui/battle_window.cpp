// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/battle_window.h"

#include <stdexcept>

#include "files/character_reading.h"
#include "toolkit/integer.h"

namespace velloran {
namespace {

using tk::Kind;
namespace W = BattleWindow;

// One row of the button tables below. layout() turns each row into a picture control and names()
// pulls out the names, so a button added to a table reaches the window and the button lists
// without other changes here.
struct ButtonSpec {
  tk::Name name;
  int left, top, width, height;
  // The text before "(" doubles as the action's name: ActionName in the workshop cuts it out of
  // the hint, so rewording it renames the action there too.
  const char* hint;
  // Visibility right after the window is built; a row with false stays hidden until other code
  // shows the button.
  bool visible;
  const char* picture;
};

// Hero's column at lefts 0..75, the Monster's mirrored at 570..495.
const ButtonSpec kHeroButtons[] = {
    {W::Image5, 0, 145, 25, 25, "Назад(-1 ЕХ)", true, "back"},
    {W::Image6, 25, 145, 26, 26, "Вперед(-1 ЕХ)", true, "forward"},
    {W::Image4, 0, 170, 25, 25, "Атака(-1 ЕХ, Растояние - 1)", false, "attack"},
    {W::Image17, 25, 170, 25, 25, "Оглушение(-3 ЕХ, Растояние - 1, 1/2 атаки)", false, "stun"},
    {W::Image31, 50, 170, 25, 25, "Проникающий удар(-4 ЕХ, Растояние - 1)", false, "pierce"},
    {W::Image32, 75, 170, 25, 25, "Сильное оглушение(-5 ЕХ, Растояние - 1)", false, "strongstun"},
    {W::Image7, 0, 195, 25, 25, "Защита(+ 3 ЕХ)", true, "defend"},
    {W::Image42, 25, 195, 25, 25, "Вылечить", true, "healpotion"},
    {W::Image43, 50, 195, 25, 25, "Востановить ману", true, "manapotion"},
    {W::Image8, 0, 220, 25, 25, "Выстрел(-2 ЕХ, Растояние - 1,2)", false, "shot"},
    {W::Image33, 25, 220, 25, 25, "Точный выстрел(-3 ЕХ, Растояние - 1,2,3)", false, "preciseshot"},
    {W::Image34, 50, 220, 25, 25, "Двойной выстрел(-4 ЕХ, Растояние - 1,2,3)", false, "doubleshot"},
    {W::Image35, 75, 220, 25, 25, "Двойной оглушающий выстрел(-5 ЕХ, Растояние - 1,2,3)", false, "doublestunshot"},
    {W::Image9, 0, 245, 25, 25, "Утопление(-3 ЕХ, Растояние - 2,3 - 10 Е.М.)", false, "drowning"},
    {W::Image10, 25, 245, 25, 26, "Молня(-4 ЕХ, Растояние - 2,3 - 25 Е.М.)", false, "lightning"},
    {W::Image11, 50, 245, 25, 25, "Камнепад(-7 ЕХ, Растояние - 1,2,3  - 50 Е.М.)", false, "rockfall"},
    {W::Image12, 75, 245, 25, 25, "Огненный шар(-10 ЕХ, Растояние - 1,2,3 - 100 Е.М.)", false, "fireball"},
    {W::Image13, 0, 270, 25, 25, "Лечение(-2 ЕХ, Растояние - 1,2,3 - 10 Е.М.)", false, "healing"},
    {W::Image14, 25, 270, 25, 25, "Усиление(-3 ЕХ, Растояние - 1,2,3 - 20 Е.М.)", false, "strengthening"},
    {W::Image15, 50, 270, 25, 25, "Защита(-4 ЕХ, Растояние - 1,2,3 - 30 Е.М.)", false, "protection"},
    {W::Image16, 75, 270, 25, 25, "Ускорение(-3 ЕХ, Растояние - 1,2,3 - 40 Е.М.)", false, "haste"},
};

// The Monster's step buttons trade pictures so each arrow points the way its figure moves.
const ButtonSpec kMonsterButtons[] = {
    {W::Image20, 570, 145, 25, 25, "Назад(-1 ЕХ)", true, "forward"},
    {W::Image19, 545, 145, 25, 25, "Вперед(-1 ЕХ)", true, "back"},
    {W::Image18, 570, 170, 25, 25, "Атака(-1 ЕХ, Растояние - 1)", false, "attack"},
    {W::Image36, 545, 170, 25, 25, "Оглушение(-3 ЕХ, Растояние - 1, 1/2 атаки)", false, "stun"},
    {W::Image37, 520, 170, 25, 25, "Проникающий удар(-4 ЕХ, Растояние - 1)", false, "pierce"},
    {W::Image38, 495, 170, 25, 25, "Сильное оглушение(-5 ЕХ, Растояние - 1)", false, "strongstun"},
    {W::Image21, 570, 195, 25, 25, "Защита(+ 3 ЕХ)", true, "defend"},
    {W::Image22, 570, 220, 25, 25, "Выстрел(-2 ЕХ, Растояние - 1,2)", false, "shot"},
    {W::Image39, 545, 220, 25, 25, "Точный выстрел(-3 ЕХ, Растояние - 1,2,3)", false, "preciseshot"},
    {W::Image40, 520, 220, 25, 25, "Двойной выстрел(-4 ЕХ, Растояние - 1,2,3)", false, "doubleshot"},
    {W::Image41, 495, 220, 25, 25, "Двойной оглушающий выстрел(-5 ЕХ, Растояние - 1,2,3)", false, "doublestunshot"},
    {W::Image23, 570, 245, 25, 25, "Утопление(-3 ЕХ, Растояние - 2,3)", false, "drowning"},
    {W::Image24, 545, 245, 25, 25, "Молня(-4 ЕХ, Растояние - 2,3)", false, "lightning"},
    {W::Image25, 520, 245, 25, 25, "Камнепад(-7 ЕХ, Растояние - 1,2,3)", false, "rockfall"},
    {W::Image26, 495, 245, 25, 25, "Огненный шар(-10 ЕХ, Растояние - 1,2,3)", false, "fireball"},
    {W::Image27, 570, 270, 25, 25, "Лечение(-2 ЕХ, Растояние - 1,2,3)", false, "healing"},
    {W::Image28, 545, 270, 25, 25, "Усиление(-3 ЕХ, Растояние - 1,2,3)", false, "strengthening"},
    {W::Image29, 520, 270, 25, 25, "Защита(-4 ЕХ, Растояние - 1,2,3)", false, "protection"},
    {W::Image30, 495, 270, 25, 25, "Ускорение(-5 ЕХ, Растояние - 1,2,3)", false, "haste"},
};

// Fixed controls come first, then both button tables, then the overlay, the command line and the
// timer. The order of rows is the drawing order, so a row moved up may end up covered by later
// ones. Children of a group box name it as their parent and use coordinates inside it, such as 5,
// 10. The figures start at lefts 165 and 415, the same places HeroLeftAt and MonsterLeftAt give
// for distance 2; change them together.
std::vector<tk::ControlSpec> layout() {
  std::vector<tk::ControlSpec> t = {
      {W::Label1, Kind::Label, 0, 0, 91, 13, "Имя"},
      {W::Image1, Kind::Picture, 0, 15, PortraitFrame.width, PortraitFrame.height},
      {W::Health, Kind::Picture, 0, 105, 90, 40},
      {W::Image2, Kind::Picture, 95, 0, 400, 100, "", "", true, true, {}, "field"},
      {W::Hero, Kind::Picture, 165, 40, 15, 15, "", "", true, true, {}, "figure"},
      {W::Monster, Kind::Picture, 415, 40, 15, 15, "", "", true, true, {}, "figure"},
      {W::Label2, Kind::Label, 505, 0, 91, 13, "Имя"},
      {W::Image3, Kind::Picture, 505, 15, PortraitFrame.width, PortraitFrame.height},
      {W::HealthM, Kind::Picture, 505, 105, 90, 40},
      {"GroupBox1", Kind::GroupBox, 90, 100, 31, 31},
      {"Label3", Kind::Label, 5, 10, 21, 13, "Е.Х.", "", true, true, "GroupBox1"},
      {"GroupBox2", Kind::GroupBox, 125, 100, 31, 31},
      {W::HeroAP, Kind::Label, 5, 10, 21, 13, "5", "", true, true, "GroupBox2"},
      {"GroupBox3", Kind::GroupBox, 470, 100, 31, 31},
      {"Label5", Kind::Label, 5, 10, 21, 13, "Е.Х.", "", true, true, "GroupBox3"},
      {"GroupBox4", Kind::GroupBox, 435, 100, 31, 31},
      {W::MonsterAp, Kind::Label, 5, 10, 21, 13, "5", "", true, true, "GroupBox4"},
      {W::LastEvent, Kind::Edit, 100, 145, 396, 21},
      {W::Memo1, Kind::Memo, 100, 165, 396, 131},
      {W::Memo2, Kind::Memo, 100, 15, 396, 131, "", "", false},
      {W::Button1, Kind::Button, 20, 75, 75, 25, "Button1", "", false},
  };
  // Buttons have no caption, so the text stays empty and only hint and picture are filled in.
  for (const ButtonSpec& b : kHeroButtons)
    t.push_back({b.name, Kind::Picture, b.left, b.top, b.width, b.height, "", b.hint, b.visible, true, {}, b.picture});
  // Same mapping as for the hero, except that the flag after visible is false for the Monster's
  // buttons.
  for (const ButtonSpec& b : kMonsterButtons)
    t.push_back({b.name, Kind::Picture, b.left, b.top, b.width, b.height, "", b.hint, b.visible, false, {}, b.picture});
  // Drawn above every button; the command line above the names.
  t.push_back({W::Press, Kind::Picture, 5, 145, 25, 25, "", "", false, true, {}, "press"});
  // Hidden at first and 596 wide, so once FormKeyDown shows it, it covers the row of names at the
  // top.
  t.push_back({W::Edit1, Kind::Edit, 0, 0, 596, 21, "", "", false});
  t.push_back({W::Timer1, Kind::Timer, 0, 0, 0, 0});
  return t;
}

// Walks the half-open range from begin up to but not including end and keeps the table's order,
// which the button lists pass on to their users.
std::vector<tk::Name> names(const ButtonSpec* begin, const ButtonSpec* end) {
  std::vector<tk::Name> out;
  for (const ButtonSpec* b = begin; b != end; ++b) out.push_back(b->name);
  return out;
}

}  // namespace

namespace {

// Looks a control up in a table of its own, so it works before any window is built. The table is
// made on the first call and never changed afterwards, which keeps the returned reference valid.
// Only the layout's values are seen here, not what later code sets on the live control.
const tk::ControlSpec& Spec(tk::Name name) {
  static const std::vector<tk::ControlSpec> table = layout();
  for (const tk::ControlSpec& spec : table)
    if (spec.name == name.text()) return spec;
  // A name missing from the layout is a programming error, so it throws instead of returning some
  // default row.
  throw std::out_of_range("no control " + name.str() + " in the battle window");
}

}  // namespace

// Takes the width, 91, from the layout row of Label1, so a change there carries over. Label2 has
// its own row and must keep the same width for this answer to hold for both sides.
NameLabel FighterNameLabel() { return {Spec(W::Label1).width, tk::WindowFont}; }

// Everything after f.build() looks controls up by name, so the build has to come first. The other
// functions here that reach into Form1 need it to have run as well.
void BuildBattleWindow(World& world) {
  tk::Form& f = *world.Form1;
  f.setBounds(226, 122, 597, 294);
  f.border = tk::Border::Dialog;
  f.build(layout());
  // Centring needs a fixed width to centre in, so automatic sizing is switched off and both labels
  // keep their 91 pixels.
  for (tk::Name name : {W::Label1, W::Label2}) {
    f[name].alignment = tk::Align::Center;
    f[name].autoSize = false;
  }
  // The figures lie on top of the field picture and the press overlay on top of a button, so what
  // is beneath has to show through.
  for (tk::Name name : {W::Image2, W::Hero, W::Monster, W::Press}) f[name].transparent = true;
  // The gauges have no hint text in the layout; HealthMouseMove and HealthMMouseMove fill it in
  // when the mouse passes over them.
  f[W::Health].showHint = true;
  f[W::HealthM].showHint = true;
  // Protection and haste never show their hints.
  f[W::Image15].showHint = false;
  // Only the display is switched off. The hint text stays on the control, and the battle preview
  // still reads the action's name from it.
  f[W::Image16].showHint = false;
  // Read-only for the player; LogLine still writes to it from code.
  f[W::LastEvent].readOnly = true;
  for (tk::Name name : {W::Memo1, W::Memo2}) {
    f[name].readOnly = true;
    f[name].scrollBar = true;
  }
  f[W::Memo1].wordWrap = true;
  // Set before the timer is enabled, so that it starts with this interval.
  f[W::Timer1].setInterval(1000);
  f[W::Timer1].setEnabled(true);
  // Stores the addresses of controls, so they must already exist. Memo2, Button1 and Edit1 are
  // listed although they start hidden.
  f.tabOrder = {&f[W::Memo1], &f[W::LastEvent], &f[W::Memo2], &f[W::Button1], &f[W::Edit1]};
}

// LastEvent holds just the newest text, replaced on each call, while Memo1 keeps them all. The
// line break goes after the text, not before it, so each entry closes its own line and the next
// call starts a fresh one. LastEvent gets the text without the break.
void LogLine(World& world, std::string_view text) {
  tk::Form& f = *world.Form1;
  f[W::LastEvent].setText(std::string(text));
  std::string piece(text);
  piece += '\r';
  f[W::Memo1].append(piece);
}

// A lookup and not a formula, because the steps differ: 245, 165 and 90 for distances 1, 2 and 3,
// which are 80 and then 75 pixels apart. Any value other than 1 or 3 gives the place for distance
// 2.
int HeroLeftAt(int distance) {
  switch (distance) {
    case 1:
      return 245;
    case 3:
      return 90;
    default:
      return 165;
  }
}

// Mirrors HeroLeftAt: for each distance the two lefts add up to 580 (245 + 335, 165 + 415, 90 +
// 490). Changing one side alone makes the fight lopsided on the field.
int MonsterLeftAt(int distance) {
  switch (distance) {
    case 1:
      return 335;
    case 3:
      return 490;
    default:
      return 415;
  }
}

// Moves the figures sideways only; their top stays as built. It reads the distance at the time of
// the call, so it has to run after Distance has changed.
void PlaceFighters(World& world) {
  (*world.Form1)[W::Hero].setLeft(HeroLeftAt(world.battle.Distance));
  (*world.Form1)[W::Monster].setLeft(MonsterLeftAt(world.battle.Distance));
}

// Built once from the table and kept for the life of the program, so callers may hold the
// reference. The order is the table's, and the battle preview lists its actions in it.
const std::vector<tk::Name>& HeroButtons() {
  static const std::vector<tk::Name> list = names(std::begin(kHeroButtons), std::end(kHeroButtons));
  return list;
}

const std::vector<tk::Name>& MonsterButtons() {
  static const std::vector<tk::Name> list = names(std::begin(kMonsterButtons), std::end(kMonsterButtons));
  return list;
}

// The hero's 21 buttons first, then the Monster's 19, 40 in all.
const std::vector<tk::Name>& ActionButtons() {
  static const std::vector<tk::Name> list = [] {
    // A copy, so that appending leaves the list behind HeroButtons() untouched.
    std::vector<tk::Name> all = HeroButtons();
    all.insert(all.end(), MonsterButtons().begin(), MonsterButtons().end());
    return all;
  }();
  return list;
}

// Takes only the position from the button and keeps the overlay's own 25 x 25 size. Pressing
// Image17, for example, puts it at 25, 170.
void ShowPress(World& world, tk::Control& button) {
  tk::Control& press = (*world.Form1)[W::Press];
  press.setBounds(button.left(), button.top(), press.width(), press.height());
  press.show();
}

void Image4MouseUp(World& world) {
  tk::Control& press = (*world.Form1)[W::Press];
  // At -100 the 25-pixel overlay lies wholly left of the window. The next ShowPress sets both left
  // and top again, so nothing has to be restored.
  press.setLeft(-100);
  press.hide();
}

void Image1Click(World& world) { world.Form2->show(); }

void Image3Click(World& world) { world.Form4->show(); }

}  // namespace velloran
