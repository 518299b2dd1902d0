// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_window.h"

#include <deque>
#include <string>

#include "files/item.h"
#include "names/fields.h"

namespace velloran {
namespace {

using tk::Kind;
namespace W = SheetWindow;

// Describes both character sheets as tables of controls and builds a window from the one for its
// side. The row table yields the six attribute lines, and Layout adds the equipment pictures, the
// attack, defence and experience boxes and the buttons at fixed positions. Each table is made once
// and reused, while BuildSheetWindow applies it to a form and then sets what the table does not
// carry: bounds, fonts, colours, the timer and the tab order.
struct Row {
  const char* caption;
  tk::Name current;
  tk::Name base;
  tk::Name plus;  // the hero's skill point button in the base box; empty for none
};

const Row kRows[] = {
    {"Е.Ж.", Field::Health, Field::MaxHealth, tk::Name{""}},
    {"Е.М.", Field::Mana, Field::MaxMana, tk::Name{""}},
    {"Сила", Field::Streight, Field::MaxStreight, W::P1},
    {"Ловкость", Field::Dexterity, Field::MaxDexterity, W::P2},
    {"Интеллект", Field::Intellegence, Field::MaxIntellegence, W::P3},
    {"Мудрость", Field::Wisdom, Field::MaxWisdom, W::P4},
};

// The table holds views into names_, so a copied Layout would still point at the strings of the
// one it was copied from.
class Layout {
 public:
  explicit Layout(bool hero) { build(hero); }
  const std::vector<tk::ControlSpec>& table() const { return t_; }

 private:
  // A caption-less frame 66 x 31 (unless told) with one label at 5, 10. The
  // frames' names are made here, so they are kept beside the table.
  std::string_view boxed(const std::string& box, int left, int top, std::string_view label, const char* text,
                         int width = 66) {
    // Callers pass a temporary string, so the name is stored first and only the stored view goes
    // into the table and back to the caller.
    const std::string_view boxName = keep(box);
    t_.push_back({boxName, Kind::GroupBox, left, top, width, 31});
    // The label is pushed last, which lets a caller adjust it through t_.back().
    t_.push_back({label, Kind::Label, 5, 10, width - 10, 13, text, "", true, true, boxName});
    return boxName;
  }
  std::string_view keep(std::string name) {
    names_.push_back(std::move(name));
    return names_.back();
  }

  void build(bool hero) {
    t_.push_back({W::Image1, Kind::Picture, 0, 0, 51, 51, "", "", true, true, {}, "corner"});
    t_.push_back({W::Label9, Kind::Label, 55, 0, 111, 33});
    t_.push_back({"Label7", Kind::Label, 75, 35, 45, 13, "Сейчас"});
    t_.push_back({"Label3", Kind::Label, 145, 35, 60, 13, "Показатели"});
    int top = 50;
    for (const Row& row : kRows) {
      const std::string field = row.current.str();
      // The label's name is built on the spot and must go through keep, or the table would view a
      // destroyed string.
      boxed("Box" + field + "Caption", 0, top, keep("Caption" + field), row.caption);
      boxed("Box" + field, 70, top, row.current, "0");
      const std::string_view baseBox = boxed("Box" + row.base.str(), 140, top, row.base, "0");
      // Placed inside the base box, over the right end of its value: the label spans 5 to 61 and
      // the plus 50 to 60.
      if (hero && !row.plus.empty())
        t_.push_back({row.plus, Kind::Label, 50, 10, 10, 13, "+", "", false, true, baseBox});
      // Frames are 31 high but step by 30, so neighbours share a border line. The sixth starts at
      // 200 and ends at 231, just above the button at 235.
      top += 30;
    }
    t_.push_back({W::Button1, Kind::Button, 0, 235, 66, 25, "Закрыть"});
    if (hero) {
      t_.push_back({"Label12", Kind::Label, 70, 235, 70, 13, "Доп. навыки"});
      t_.push_back({Field::NewLevel, Kind::Label, 150, 235, 40, 13, "0"});
    }
    // The hero's gold line sits lower because the skill point line above it runs from 235 to 248.
    const int goldTop = hero ? 250 : 246;
    t_.push_back({"Label14", Kind::Label, 70, goldTop, 60, 13, "Золото"});
    t_.push_back({Field::Gold, Kind::Label, 150, goldTop, 50, 13, "0"});
    // The slots' pictures, at the sizes the equipment's pictures are read for.
    const struct {
      tk::Name picture;
      int left, top;
    } slots[] = {{W::Image8, 245, 5},  {W::Image2, 295, 0},   {W::Image4, 220, 45}, {W::Image3, 285, 45},
                 {W::Image5, 350, 45}, {W::Image6, 295, 125}, {W::Image7, 350, 130}};
    for (const auto& slot : slots) {
      const PictureFrame frame = SlotPictureFrame(slot.picture);
      t_.push_back({slot.picture, Kind::Picture, slot.left, slot.top, frame.width, frame.height});
    }
    boxed("BoxDefenceCaption", 210, 170, "CaptionDefence", "Защита");
    boxed("BoxDefence", 210, 200, Field::Defence, "0");
    boxed("BoxAttackCaption", 280, 170, "CaptionAttack", "Атака");
    const std::string_view attackBox = boxed("BoxAttack", 280, 200, Field::MinAt, "0");
    // Must directly follow the boxed call, while the MinAt label is still the last entry. Narrowed
    // from 56 to 20, it ends at 25, where the dash begins, and MaxAt follows at 35.
    t_.back().width = 20;
    t_.push_back({"AttackDash", Kind::Label, 25, 10, 8, 13, "-", "", true, true, attackBox});
    t_.push_back({Field::MaxAt, Kind::Label, 35, 10, 26, 13, "0", "", true, true, attackBox});
    boxed("BoxResistCaption", 350, 170, "CaptionResist", "Сопротивление", 86);
    boxed("BoxResist", 350, 200, Field::Resist, "0", 86);
    // Keeps the 31 high boxes inside each window: 230 ends at 261 of the hero's 263, 228 ends
    // exactly at the Monster's 259.
    const int expTop = hero ? 230 : 228;
    boxed("BoxExperienceCaption", 210, expTop, "CaptionExperience", "Опыт");
    boxed("BoxNow", 280, expTop, Field::Now, "0");
    boxed("BoxNext", 350, expTop, Field::Next, "1000", 86);
    t_.push_back({W::Timer1, Kind::Timer, 0, 0, 0, 0});
  }

  // A deque keeps the made names where the table's views point while it grows.
  std::deque<std::string> names_;
  std::vector<tk::ControlSpec> t_;
};

// A sheet window's layout: the controls of the hero's (with the skill point
// buttons) or the Monster's.
const std::vector<tk::ControlSpec>& SheetWindowLayout(bool hero) {
  // Both layouts are built on the first call and live until the program ends, so the returned
  // reference stays valid.
  static const Layout heroLayout(true), monsterLayout(false);
  return (hero ? heroLayout : monsterLayout).table();
}

}  // namespace

// The Monster's right edge is 808 + 216 = 1024, and sliding with a fixed right edge keeps it
// there. Both starting widths are close to the shut width, so most of what lies right of 210 shows
// only once the sheet opens.
void BuildSheetWindow(tk::Form& form, bool hero) {
  if (hero)
    form.setBounds(0, 0, 210, 263);
  else
    form.setBounds(808, 0, 216, 259);
  form.border = tk::Border::None;
  // The lookups below need the controls this creates.
  form.build(SheetWindowLayout(hero));

  form[W::Label9].autoSize = false;
  form[W::Label9].font = tk::Font{"Monotype Corsiva", 27, true};
  for (tk::Name name :
       {Field::Health, Field::Mana, Field::Streight, Field::Dexterity, Field::Intellegence, Field::Wisdom, Field::Now})
    form[name].color = tk::Rgb{128, 0, 0};
  // The timer starts enabled because both windows begin wider than the shut limit of 207: two
  // ticks take 210 to 206, five take 216 to 206.
  form[W::Timer1].setInterval(1);
  form[W::Timer1].setEnabled(true);
  form.tabOrder = {&form[W::Button1]};
}

}  // namespace velloran
