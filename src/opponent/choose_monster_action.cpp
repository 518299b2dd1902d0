// SPDX-License-Identifier: GPL-3.0-or-later
#include <initializer_list>

#include "names/battle_window_names.h"
#include "opponent/opponent.h"
#include "toolkit/integer.h"

namespace velloran {
namespace {

namespace M = MonsterMove;

// Picks the Monster's next action by running three passes over one shared choice_, where a later
// match overwrites an earlier one. Stage A sets a fallback for two action points or fewer, stage B
// replaces it with the last listed attack, spell or heal that points, mana, distance and buttons
// allow, and stage C turns some close-range choices into a retreat and fills an empty one. The
// order of the passes, and of the lines in stage B, is therefore the priority. The Monster's
// numbers are read once, when the Decision is built.
bool OneOf(std::string_view choice, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (choice == n) return true;
  return false;
}

class Decision {
 public:
  // Mana, health and its maximum are parsed for every decision, so a damaged caption fails here
  // even when no rule would use the number.
  explicit Decision(World& world)
      : world_(world),
        ap_(tk::toInt((*world.Form1)[BattleWindow::MonsterAp].text())),
        d_(world.battle.Distance),
        m_(world.monster().get(Field::Mana)),
        h_(world.monster().get(Field::Health)),
        mh_(world.monster().get(Field::MaxHealth)),
        bow_(world.MonsterHasBow) {}

  MonsterChoice run() {
    stageA();
    stageB();
    stageC();
    return {std::string(choice_), drew_};
  }

 private:
  bool unlocked(tk::Name button) const { return (*world_.Form1)[button].visible(); }
  bool drowningReady() const { return m_ > 9 && unlocked(BattleWindow::Image23); }
  void set(std::string_view name) { choice_ = name; }

  void stageA() {
    if (ap_ == 0) {  // A1
      set(M::Defend);
    } else if (ap_ == 1 && d_ == 1) {  // A2
      set(bow_ || drowningReady() ? M::Back : M::Attack);
    } else if (ap_ == 1 && (d_ == 2 || d_ == 3)) {  // A3: the only rule that looks at the hero
      // Read only in this branch. At distance 3 a Back chosen here becomes Forward in C5.
      const std::int32_t heroAp = tk::toInt((*world_.Form1)[BattleWindow::HeroAP].text());
      set(heroAp < 2 ? M::Defend : M::Back);
    } else if (ap_ == 2 && d_ == 1) {  // A4
      if (unlocked(BattleWindow::Image18)) set(M::Attack);
      if (bow_) set(M::Shot);
      if (drowningReady()) set(M::Back);
    } else if (ap_ == 2 && d_ == 2) {  // A5
      if (bow_)
        set(M::Shot);
      else if (drowningReady())
        set(M::Back);
      else if (unlocked(BattleWindow::Image18))
        set(M::Forward);
    } else if (ap_ == 2 && d_ == 3) {  // A6
      if (bow_)
        set(M::Shot);
      else if (drowningReady())
        set(M::Defend);
      else if (unlocked(BattleWindow::Image18))
        set(M::Forward);
    }  // A7: nothing
  }

  // Each threshold is one below what is needed: ap_ > 3 asks for four points. With 10 points, 100
  // mana, distance 2 and every button visible, Fireball is the last attack to match and stands
  // unless healing replaces it.
  void stageB() {
    if (ap_ > 0 && d_ == 1 && unlocked(BattleWindow::Image18)) set(M::Attack);
    if (ap_ > 2 && d_ == 1 && unlocked(BattleWindow::Image36)) set(M::Stun);
    if (ap_ > 3 && d_ == 1 && unlocked(BattleWindow::Image37)) set(M::Piercing);
    if (ap_ > 9 && d_ == 1 && unlocked(BattleWindow::Image38)) set(M::StrongStun);
    if (ap_ > 1 && d_ < 3 && unlocked(BattleWindow::Image22)) set(M::Shot);
    if (ap_ > 2 && unlocked(BattleWindow::Image39)) set(M::PreciseShot);
    if (ap_ > 3 && unlocked(BattleWindow::Image40)) set(M::DoubleShot);
    if (ap_ > 9 && unlocked(BattleWindow::Image41)) set(M::DoubleStunningShot);
    if (ap_ > 2 && m_ > 19 && unlocked(BattleWindow::Image28)) set(M::Strengthening);
    if (ap_ > 3 && m_ > 29 && unlocked(BattleWindow::Image29)) set(M::Protection);
    if (ap_ > 4 && m_ > 39 && unlocked(BattleWindow::Image30)) set(M::Haste);
    if (d_ > 1 && ap_ > 2 && m_ > 9 && unlocked(BattleWindow::Image23)) set(M::Drowning);
    if (d_ > 1 && ap_ > 3 && m_ > 24 && unlocked(BattleWindow::Image24)) set(M::Lightning);
    if (ap_ > 6 && m_ > 49 && unlocked(BattleWindow::Image25)) set(M::Rockfall);
    if (ap_ > 9 && m_ > 99 && unlocked(BattleWindow::Image26)) set(M::Fireball);
    if (healTest()) set(M::Healing);
  }

  // At most half of the maximum, rounded down.
  bool healTest() const {
    // With a maximum of 25 the limit is 25 / 2 + 1 = 13, so healing starts at health 12.
    return ap_ > 1 && unlocked(BattleWindow::Image27) && m_ > 9 && h_ < tk::add(tk::div(mh_, 2), 1);
  }

  // At close range the Monster backs away two times in three instead of shooting or casting.
  void backAwayByChance() {
    // Set even when the draw keeps the choice: MonsterActs defends in place of a refused action
    // only if no chance was involved, since another tick could then draw differently.
    drew_ = true;
    const std::int32_t r = world_.app.random.next(3);
    if (r == 1 || r == 2) set(M::Back);
  }

  void stageC() {
    if (d_ == 1 && OneOf(choice_, {M::Shot, M::PreciseShot, M::DoubleShot, M::DoubleStunningShot}))  // C1
      backAwayByChance();
    // No second draw can follow C1: by then the choice is a shot or Back, and neither is in this
    // list.
    if (d_ == 1 && OneOf(choice_, {M::Drowning, M::Lightning, M::Rockfall, M::Fireball}))  // C2
      backAwayByChance();
    if (choice_.empty() && d_ > 1) set(M::Forward);  // C3
    // With neither button visible the choice stays empty and no action runs; MonsterActs then
    // defends if the battle goes on.
    if (choice_.empty() && d_ == 1 && (unlocked(BattleWindow::Image22) || unlocked(BattleWindow::Image23)))
      set(M::Back);                                      // C4
    if (choice_ == M::Back && d_ == 3) set(M::Forward);  // C5
  }

  World& world_;
  const std::int32_t ap_;
  const std::int32_t d_;
  const std::int32_t m_;
  const std::int32_t h_;
  const std::int32_t mh_;
  const bool bow_;
  std::string_view choice_;
  bool drew_ = false;
};

}  // namespace

MonsterChoice ChooseMonsterAction(World& world) { return Decision(world).run(); }

}  // namespace velloran
