#include "sheet/sheet_window.h"

#include <deque>
#include <string>

namespace velloran {
namespace {

using tk::Kind;

struct Row {
  const char* caption;
  const char* current;
  const char* base;
  const char* plus;  // the hero's skill point button in the base box
};

const Row kRows[] = {
    {"Е.Ж.", "Health", "MaxHealth", nullptr},
    {"Е.М.", "Mana", "MaxMana", nullptr},
    {"Сила", "Streight", "MaxStreight", "P1"},
    {"Ловкость", "Dexterity", "MaxDexterity", "P2"},
    {"Интеллект", "Intellegence", "MaxIntellegence", "P3"},
    {"Мудрость", "Wisdom", "MaxWisdom", "P4"},
};

// A caption-less frame 66 x 31 (unless told) with one label at 5, 10.
// Names are kept in a deque so the table's pointers stay valid while it grows.
const char* keep(std::deque<std::string>& names, std::string name) {
  names.push_back(std::move(name));
  return names.back().c_str();
}

void boxed(std::vector<tk::ControlSpec>& t, std::deque<std::string>& names, const std::string& box, int left,
           int top, const std::string& label, const char* text, int width = 66) {
  const char* boxName = keep(names, box);
  t.push_back({boxName, Kind::GroupBox, left, top, width, 31});
  t.push_back({keep(names, label), Kind::Label, 5, 10, width - 10, 13, text, "", true, true, boxName});
}

}  // namespace

const std::vector<const char*>& SheetFields() {
  static const std::vector<const char*> fields = {
      "Health",       "Mana",     "Streight",  "Dexterity", "Intellegence", "Wisdom",          "MaxHealth",
      "MaxMana",      "MaxStreight", "MaxDexterity", "MaxIntellegence", "MaxWisdom", "Defence", "MinAt",
      "MaxAt",        "Resist",   "Now",       "Next",      "Gold"};
  return fields;
}

void BuildSheetWindow(World& world, tk::Form& form, bool hero) {
  std::deque<std::string> boxNames;
  std::vector<tk::ControlSpec> t;
  t.push_back({"Image1", Kind::Picture, 0, 0, 51, 51, "", "", true, true, nullptr, "corner"});
  t.push_back({"Label9", Kind::Label, 55, 0, 111, 33});
  t.push_back({"Label7", Kind::Label, 75, 35, 45, 13, "Сейчас"});
  t.push_back({"Label3", Kind::Label, 145, 35, 60, 13, "Показатели"});
  int top = 50;
  for (const Row& row : kRows) {
    const std::string field = row.current;
    boxed(t, boxNames, "Box" + field + "Caption", 0, top, "Caption" + field, row.caption);
    boxed(t, boxNames, "Box" + field, 70, top, row.current, "0");
    boxed(t, boxNames, "Box" + std::string(row.base), 140, top, row.base, "0");
    if (hero && row.plus) {
      t.push_back({row.plus, Kind::Label, 50, 10, 10, 13, "+", "", false, true, t[t.size() - 2].name});
    }
    top += 30;
  }
  t.push_back({"Button1", Kind::Button, 0, 235, 66, 25, "Закрыть"});
  if (hero) {
    t.push_back({"Label12", Kind::Label, 70, 235, 70, 13, "Доп. навыки"});
    t.push_back({"NewLevel", Kind::Label, 150, 235, 40, 13, "0"});
  }
  const int goldTop = hero ? 250 : 246;
  t.push_back({"Label14", Kind::Label, 70, goldTop, 60, 13, "Золото"});
  t.push_back({"Gold", Kind::Label, 150, goldTop, 50, 13, "0"});
  t.push_back({"Image8", Kind::Picture, 245, 5, 36, 36});
  t.push_back({"Image2", Kind::Picture, 295, 0, 46, 46});
  t.push_back({"Image4", Kind::Picture, 220, 45, 66, 81});
  t.push_back({"Image3", Kind::Picture, 285, 45, 66, 81});
  t.push_back({"Image5", Kind::Picture, 350, 45, 66, 81});
  t.push_back({"Image6", Kind::Picture, 295, 125, 41, 41});
  t.push_back({"Image7", Kind::Picture, 350, 130, 21, 21});
  boxed(t, boxNames, "BoxDefenceCaption", 210, 170, "CaptionDefence", "Защита");
  boxed(t, boxNames, "BoxDefence", 210, 200, "Defence", "0");
  boxed(t, boxNames, "BoxAttackCaption", 280, 170, "CaptionAttack", "Атака");
  boxed(t, boxNames, "BoxAttack", 280, 200, "MinAt", "0");
  t.back().width = 20;
  const char* attackBox = t[t.size() - 2].name;
  t.push_back({"AttackDash", Kind::Label, 25, 10, 8, 13, "-", "", true, true, attackBox});
  t.push_back({"MaxAt", Kind::Label, 35, 10, 26, 13, "0", "", true, true, attackBox});
  boxed(t, boxNames, "BoxResistCaption", 350, 170, "CaptionResist", "Сопротивление", 86);
  boxed(t, boxNames, "BoxResist", 350, 200, "Resist", "0", 86);
  const int expTop = hero ? 230 : 228;
  boxed(t, boxNames, "BoxExperienceCaption", 210, expTop, "CaptionExperience", "Опыт");
  boxed(t, boxNames, "BoxNow", 280, expTop, "Now", "0");
  boxed(t, boxNames, "BoxNext", 350, expTop, "Next", "1000", 86);
  t.push_back({"Timer1", Kind::Timer, 0, 0, 0, 0});

  if (hero)
    form.setBounds(0, 0, 210, 263);
  else
    form.setBounds(808, 0, 216, 259);
  form.border = tk::Border::None;
  form.build(t);

  form["Label9"].autoSize = false;
  form["Label9"].font = tk::Font{"Monotype Corsiva", 27, true};
  for (const char* name : {"Health", "Mana", "Streight", "Dexterity", "Intellegence", "Wisdom", "Now"})
    form[name].color = tk::Rgb{128, 0, 0};
  form["Timer1"].setInterval(1);
  form["Timer1"].setEnabled(true);
  form.tabOrder = {&form["Button1"]};

  EquipmentBonus& bonus = hero ? world.HeroBonus : world.MonsterBonus;
  (hero ? world.heroSheet : world.monsterSheet).emplace(form, hero, bonus);
}

}  // namespace velloran
