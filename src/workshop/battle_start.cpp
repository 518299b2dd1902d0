// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/battle_start.h"

#include "app/headless_game.h"
#include "app/start_sequence.h"
#include "battle/action_table.h"
#include "files/data_folder.h"
#include "game/equipment.h"
#include "names/battle_window_names.h"
#include "ui/battle_window.h"

namespace workshop {
namespace {

// The hero's side of the game's start, on the headless game playing in
// `data`: read and checked, then shown. Its start dialog's names stay empty,
// and nothing is saved.
BattleStart Run(const fs::path& data, const std::string& name, const FileOverrides& overrides) {
  namespace W = velloran::BattleWindow;
  const velloran::DataFolder folder(data);
  velloran::HeadlessGame game(folder);
  velloran::World& world = *game.world;
  tk::Form& battle = *world.Form1;
  BattleStart start;
  // Any exception from reading or preparing the hero ends up as the error text and does not reach
  // the caller.
  try {
    velloran::ReadFaults faults;
    // The hero is read completely before the windows are touched, so a failed read leaves them as
    // the headless game set them up.
    const auto hero =
        velloran::ReadCharacter(folder, name, velloran::ReadAs::Hero, game.app.pictureBudget, faults, overrides);
    velloran::ResetEquipment(world);
    velloran::ShowSide(world, velloran::ReadAs::Hero, *hero);
    velloran::UnlockActions(world);
  } catch (const std::exception& e) {
    start.error = e.what();
  }
  // Also runs after a failure and then copies whatever the windows held at that moment; callers
  // should look at error first.
  for (tk::Name field : velloran::Field::SheetValues) start.sheet[field.str()] = world.hero().text(field);
  start.actionPoints = battle[W::HeroAP].text();
  start.totals = world.HeroBonus;
  start.twoHanded = world.TwoHanded;
  start.hasBow = world.HeroHasBow;
  start.healPotions = world.HealPotions;
  start.manaPotions = world.ManaPotions;
  // hints has room for 7 entries, so EquipmentSlots must not grow past that without it.
  for (std::size_t i = 0; i < velloran::EquipmentSlots.size(); ++i)
    start.hints[i] = (*world.Form2)[velloran::EquipmentSlots[i].picture].hint();
  // Some buttons are visible from the layout on, so after a failure they would wrongly be listed
  // as actions.
  if (start.error.empty())
    for (tk::Name button : velloran::HeroButtons())
      if (battle[button].visible()) start.actions.push_back(ActionName(battle[button].hint()));
  return start;
}

}  // namespace

// Without a "(" the whole hint is the name, as with "Вылечить". Different buttons can give the
// same name: both Image7 and Image15 yield "Защита".
std::string ActionName(std::string_view hint) {
  // "Атака(-1 ЕХ, Растояние - 1)": the name, then what the action costs.
  std::string name(hint.substr(0, hint.find('(')));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

const std::string& BattleStart::field(std::string_view name) const {
  // Gives an unknown name something lasting to refer to; a found value lives only as long as this
  // BattleStart.
  static const std::string none;
  const auto it = sheet.find(name);
  return it == sheet.end() ? none : it->second;
}

BattleStart PreviewBattleStart(const fs::path& data, const std::string& name) { return Run(data, name, {}); }

BattleStart PreviewBattleStart(const fs::path& data, const std::string& name, const FileOverrides& overrides) {
  return Run(data, name, overrides);
}

}  // namespace workshop
