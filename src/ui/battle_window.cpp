#include "ui/battle_window.h"

#include "toolkit/integer.h"

namespace velloran {
namespace {

using tk::Kind;

struct ButtonSpec {
  const char* name;
  int left, top, width, height;
  const char* hint;
  bool visible;
  const char* picture;
};

// Hero's column at lefts 0..75, the Monster's mirrored at 570..495.
const ButtonSpec kHeroButtons[] = {
    {"Image5", 0, 145, 25, 25, "Назад(-1 ЕХ)", true, "back"},
    {"Image6", 25, 145, 26, 26, "Вперед(-1 ЕХ)", true, "forward"},
    {"Image4", 0, 170, 25, 25, "Атака(-1 ЕХ, Растояние - 1)", false, "attack"},
    {"Image17", 25, 170, 25, 25, "Оглушение(-3 ЕХ, Растояние - 1, 1/2 атаки)", false, "stun"},
    {"Image31", 50, 170, 25, 25, "Проникающий удар(-4 ЕХ, Растояние - 1)", false, "pierce"},
    {"Image32", 75, 170, 25, 25, "Сильное оглушение(-5 ЕХ, Растояние - 1)", false, "strongstun"},
    {"Image7", 0, 195, 25, 25, "Защита(+ 3 ЕХ)", true, "defend"},
    {"Image42", 25, 195, 25, 25, "Вылечить", true, "healpotion"},
    {"Image43", 50, 195, 25, 25, "Востановить ману", true, "manapotion"},
    {"Image8", 0, 220, 25, 25, "Выстрел(-2 ЕХ, Растояние - 1,2)", false, "shot"},
    {"Image33", 25, 220, 25, 25, "Точный выстрел(-3 ЕХ, Растояние - 1,2,3)", false, "preciseshot"},
    {"Image34", 50, 220, 25, 25, "Двойной выстрел(-4 ЕХ, Растояние - 1,2,3)", false, "doubleshot"},
    {"Image35", 75, 220, 25, 25, "Двойной оглушающий выстрел(-5 ЕХ, Растояние - 1,2,3)", false, "doublestunshot"},
    {"Image9", 0, 245, 25, 25, "Утопление(-3 ЕХ, Растояние - 2,3 - 10 Е.М.)", false, "drowning"},
    {"Image10", 25, 245, 25, 26, "Молня(-4 ЕХ, Растояние - 2,3 - 25 Е.М.)", false, "lightning"},
    {"Image11", 50, 245, 25, 25, "Камнепад(-7 ЕХ, Растояние - 1,2,3  - 50 Е.М.)", false, "rockfall"},
    {"Image12", 75, 245, 25, 25, "Огненный шар(-10 ЕХ, Растояние - 1,2,3 - 100 Е.М.)", false, "fireball"},
    {"Image13", 0, 270, 25, 25, "Лечение(-2 ЕХ, Растояние - 1,2,3 - 10 Е.М.)", false, "healing"},
    {"Image14", 25, 270, 25, 25, "Усиление(-3 ЕХ, Растояние - 1,2,3 - 20 Е.М.)", false, "strengthening"},
    {"Image15", 50, 270, 25, 25, "Защита(-4 ЕХ, Растояние - 1,2,3 - 30 Е.М.)", false, "protection"},
    {"Image16", 75, 270, 25, 25, "Ускорение(-3 ЕХ, Растояние - 1,2,3 - 40 Е.М.)", false, "haste"},
};

// The Monster's step buttons trade pictures so each arrow points the way its figure moves.
const ButtonSpec kMonsterButtons[] = {
    {"Image20", 570, 145, 25, 25, "Назад(-1 ЕХ)", true, "forward"},
    {"Image19", 545, 145, 25, 25, "Вперед(-1 ЕХ)", true, "back"},
    {"Image18", 570, 170, 25, 25, "Атака(-1 ЕХ, Растояние - 1)", false, "attack"},
    {"Image36", 545, 170, 25, 25, "Оглушение(-3 ЕХ, Растояние - 1, 1/2 атаки)", false, "stun"},
    {"Image37", 520, 170, 25, 25, "Проникающий удар(-4 ЕХ, Растояние - 1)", false, "pierce"},
    {"Image38", 495, 170, 25, 25, "Сильное оглушение(-5 ЕХ, Растояние - 1)", false, "strongstun"},
    {"Image21", 570, 195, 25, 25, "Защита(+ 3 ЕХ)", true, "defend"},
    {"Image22", 570, 220, 25, 25, "Выстрел(-2 ЕХ, Растояние - 1,2)", false, "shot"},
    {"Image39", 545, 220, 25, 25, "Точный выстрел(-3 ЕХ, Растояние - 1,2,3)", false, "preciseshot"},
    {"Image40", 520, 220, 25, 25, "Двойной выстрел(-4 ЕХ, Растояние - 1,2,3)", false, "doubleshot"},
    {"Image41", 495, 220, 25, 25, "Двойной оглушающий выстрел(-5 ЕХ, Растояние - 1,2,3)", false, "doublestunshot"},
    {"Image23", 570, 245, 25, 25, "Утопление(-3 ЕХ, Растояние - 2,3)", false, "drowning"},
    {"Image24", 545, 245, 25, 25, "Молня(-4 ЕХ, Растояние - 2,3)", false, "lightning"},
    {"Image25", 520, 245, 25, 25, "Камнепад(-7 ЕХ, Растояние - 1,2,3)", false, "rockfall"},
    {"Image26", 495, 245, 25, 25, "Огненный шар(-10 ЕХ, Растояние - 1,2,3)", false, "fireball"},
    {"Image27", 570, 270, 25, 25, "Лечение(-2 ЕХ, Растояние - 1,2,3)", false, "healing"},
    {"Image28", 545, 270, 25, 25, "Усиление(-3 ЕХ, Растояние - 1,2,3)", false, "strengthening"},
    {"Image29", 520, 270, 25, 25, "Защита(-4 ЕХ, Растояние - 1,2,3)", false, "protection"},
    {"Image30", 495, 270, 25, 25, "Ускорение(-5 ЕХ, Растояние - 1,2,3)", false, "haste"},
};

std::vector<tk::ControlSpec> layout() {
  std::vector<tk::ControlSpec> t = {
      {"Label1", Kind::Label, 0, 0, 91, 13, "Имя"},
      {"Image1", Kind::Picture, 0, 15, 90, 90},
      {"Health", Kind::Picture, 0, 105, 90, 40},
      {"Image2", Kind::Picture, 95, 0, 400, 100, "", "", true, true, nullptr, "field"},
      {"Hero", Kind::Picture, 165, 40, 15, 15, "", "", true, true, nullptr, "figure"},
      {"Monster", Kind::Picture, 415, 40, 15, 15, "", "", true, true, nullptr, "figure"},
      {"Label2", Kind::Label, 505, 0, 91, 13, "Имя"},
      {"Image3", Kind::Picture, 505, 15, 90, 90},
      {"HealthM", Kind::Picture, 505, 105, 90, 40},
      {"GroupBox1", Kind::GroupBox, 90, 100, 31, 31},
      {"Label3", Kind::Label, 5, 10, 21, 13, "Е.Х.", "", true, true, "GroupBox1"},
      {"GroupBox2", Kind::GroupBox, 125, 100, 31, 31},
      {"HeroAP", Kind::Label, 5, 10, 21, 13, "5", "", true, true, "GroupBox2"},
      {"GroupBox3", Kind::GroupBox, 470, 100, 31, 31},
      {"Label5", Kind::Label, 5, 10, 21, 13, "Е.Х.", "", true, true, "GroupBox3"},
      {"GroupBox4", Kind::GroupBox, 435, 100, 31, 31},
      {"MonsterAp", Kind::Label, 5, 10, 21, 13, "5", "", true, true, "GroupBox4"},
      {"LastEvent", Kind::Edit, 100, 145, 396, 21},
      {"Memo1", Kind::Memo, 100, 165, 396, 131},
      {"Memo2", Kind::Memo, 100, 15, 396, 131, "", "", false},
      {"Button1", Kind::Button, 20, 75, 75, 25, "Button1", "", false},
  };
  for (const ButtonSpec& b : kHeroButtons)
    t.push_back({b.name, Kind::Picture, b.left, b.top, b.width, b.height, "", b.hint, b.visible, true, nullptr,
                 b.picture});
  for (const ButtonSpec& b : kMonsterButtons)
    t.push_back({b.name, Kind::Picture, b.left, b.top, b.width, b.height, "", b.hint, b.visible, false, nullptr,
                 b.picture});
  // Drawn above every button; the command line above the names.
  t.push_back({"Press", Kind::Picture, 5, 145, 25, 25, "", "", false, true, nullptr, "press"});
  t.push_back({"Edit1", Kind::Edit, 0, 0, 596, 21, "", "", false});
  t.push_back({"Timer1", Kind::Timer, 0, 0, 0, 0});
  return t;
}

std::vector<std::string> names(const ButtonSpec* begin, const ButtonSpec* end) {
  std::vector<std::string> out;
  for (const ButtonSpec* b = begin; b != end; ++b) out.push_back(b->name);
  return out;
}

}  // namespace

void BuildBattleWindow(World& world) {
  tk::Form& f = *world.Form1;
  f.setBounds(226, 122, 597, 294);
  f.border = tk::Border::Dialog;
  f.build(layout());
  for (const char* name : {"Label1", "Label2"}) {
    f[name].alignment = tk::Align::Center;
    f[name].autoSize = false;
  }
  for (const char* name : {"Image2", "Hero", "Monster", "Press"}) f[name].transparent = true;
  f["Health"].showHint = true;
  f["HealthM"].showHint = true;
  // Protection and haste never show their hints.
  f["Image15"].showHint = false;
  f["Image16"].showHint = false;
  f["LastEvent"].readOnly = true;
  for (const char* name : {"Memo1", "Memo2"}) {
    f[name].readOnly = true;
    f[name].scrollBar = true;
  }
  f["Memo1"].wordWrap = true;
  f["Timer1"].setInterval(1000);
  f["Timer1"].setEnabled(true);
  f.tabOrder = {&f["Memo1"], &f["LastEvent"], &f["Memo2"], &f["Button1"], &f["Edit1"]};
}

void LogLine(World& world, std::string_view text) {
  tk::Form& f = *world.Form1;
  f["LastEvent"].setText(std::string(text));
  std::string piece(text);
  piece += '\r';
  f["Memo1"].append(piece);
}

int HeroLeftAt(int distance) {
  switch (distance) {
    case 1: return 245;
    case 3: return 90;
    default: return 165;
  }
}

int MonsterLeftAt(int distance) {
  switch (distance) {
    case 1: return 335;
    case 3: return 490;
    default: return 415;
  }
}

void PlaceFighters(World& world) {
  (*world.Form1)["Hero"].setLeft(HeroLeftAt(world.battle.Distance));
  (*world.Form1)["Monster"].setLeft(MonsterLeftAt(world.battle.Distance));
}

const std::vector<std::string>& HeroButtons() {
  static const std::vector<std::string> list = names(std::begin(kHeroButtons), std::end(kHeroButtons));
  return list;
}

const std::vector<std::string>& MonsterButtons() {
  static const std::vector<std::string> list = {"Image18", "Image36", "Image37", "Image38", "Image21",
                                                "Image22", "Image39", "Image40", "Image41", "Image23",
                                                "Image24", "Image25", "Image26", "Image30", "Image29",
                                                "Image28", "Image27", "Image19", "Image20"};
  return list;
}

const std::vector<std::string>& ActionButtons() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> all = HeroButtons();
    const auto monster = names(std::begin(kMonsterButtons), std::end(kMonsterButtons));
    all.insert(all.end(), monster.begin(), monster.end());
    return all;
  }();
  return list;
}

void ShowPress(World& world, tk::Control& button) {
  tk::Control& press = (*world.Form1)["Press"];
  press.setBounds(button.left(), button.top(), press.width(), press.height());
  press.show();
}

void Image4MouseUp(World& world) {
  tk::Control& press = (*world.Form1)["Press"];
  press.setLeft(-100);
  press.hide();
}

void Image1Click(World& world) { world.Form2->show(); }

void Image3Click(World& world) { world.Form4->show(); }

}  // namespace velloran
