#include <initializer_list>

#include "opponent/opponent.h"
#include "toolkit/integer.h"

namespace velloran {
namespace {

using namespace std::string_view_literals;

// The internal names; "2х" carries the Cyrillic х (U+0445).
constexpr auto kAttack = "удар"sv;
constexpr auto kStun = "оглушение"sv;
constexpr auto kPiercing = "сильный удар"sv;
constexpr auto kStrongStun = "сильное оглушение"sv;
constexpr auto kShot = "выстрел"sv;
constexpr auto kPreciseShot = "точный выстрел"sv;
constexpr auto kDoubleShot = "2\u0445"sv;
constexpr auto kDoubleStunningShot = "2\u0445 оглушение"sv;
constexpr auto kDrowning = "1 з"sv;
constexpr auto kLightning = "2 з"sv;
constexpr auto kRockfall = "3 з"sv;
constexpr auto kFireball = "4 з"sv;
constexpr auto kHealing = "лечение"sv;
constexpr auto kStrengthening = "2 лз"sv;
constexpr auto kProtection = "3 лз"sv;
constexpr auto kHaste = "4 лз"sv;
constexpr auto kDefend = "защита"sv;
constexpr auto kForward = "вперед"sv;
constexpr auto kBack = "назад"sv;

bool OneOf(std::string_view choice, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (choice == n) return true;
  return false;
}

class Decision {
 public:
  explicit Decision(World& world)
      : world_(world),
        ap_(tk::toInt((*world.Form1)["MonsterAp"].text())),
        d_(world.battle.Distance),
        m_(world.monster().get("Mana")),
        h_(world.monster().get("Health")),
        mh_(world.monster().get("MaxHealth")),
        bow_(world.MonsterHasBow) {}

  MonsterChoice run() {
    stageA();
    stageB();
    stageC();
    return {std::string(choice_), drew_};
  }

 private:
  bool unlocked(const char* button) const { return (*world_.Form1)[button].visible(); }
  bool drowningReady() const { return m_ > 9 && unlocked("Image23"); }
  void set(std::string_view name) { choice_ = name; }

  void stageA() {
    if (ap_ == 0) {  // A1
      set(kDefend);
    } else if (ap_ == 1 && d_ == 1) {  // A2
      set(bow_ || drowningReady() ? kBack : kAttack);
    } else if (ap_ == 1 && (d_ == 2 || d_ == 3)) {  // A3: the only rule that looks at the hero
      const std::int32_t heroAp = tk::toInt((*world_.Form1)["HeroAP"].text());
      set(heroAp < 2 ? kDefend : kBack);
    } else if (ap_ == 2 && d_ == 1) {  // A4
      if (unlocked("Image18")) set(kAttack);
      if (bow_) set(kShot);
      if (drowningReady()) set(kBack);
    } else if (ap_ == 2 && d_ == 2) {  // A5
      if (bow_)
        set(kShot);
      else if (drowningReady())
        set(kBack);
      else if (unlocked("Image18"))
        set(kForward);
    } else if (ap_ == 2 && d_ == 3) {  // A6
      if (bow_)
        set(kShot);
      else if (drowningReady())
        set(kDefend);
      else if (unlocked("Image18"))
        set(kForward);
    }  // A7: nothing
  }

  void stageB() {
    if (ap_ > 0 && d_ == 1 && unlocked("Image18")) set(kAttack);
    if (ap_ > 2 && d_ == 1 && unlocked("Image36")) set(kStun);
    if (ap_ > 3 && d_ == 1 && unlocked("Image37")) set(kPiercing);
    if (ap_ > 9 && d_ == 1 && unlocked("Image38")) set(kStrongStun);
    if (ap_ > 1 && d_ < 3 && unlocked("Image22")) set(kShot);
    if (ap_ > 2 && unlocked("Image39")) set(kPreciseShot);
    if (ap_ > 3 && unlocked("Image40")) set(kDoubleShot);
    if (ap_ > 9 && unlocked("Image41")) set(kDoubleStunningShot);
    if (ap_ > 2 && m_ > 19 && unlocked("Image28")) set(kStrengthening);
    if (ap_ > 3 && m_ > 29 && unlocked("Image29")) set(kProtection);
    if (ap_ > 4 && m_ > 39 && unlocked("Image30")) set(kHaste);
    if (d_ > 1 && ap_ > 2 && m_ > 9 && unlocked("Image23")) set(kDrowning);
    if (d_ > 1 && ap_ > 3 && m_ > 24 && unlocked("Image24")) set(kLightning);
    if (ap_ > 6 && m_ > 49 && unlocked("Image25")) set(kRockfall);
    if (ap_ > 9 && m_ > 99 && unlocked("Image26")) set(kFireball);
    if (healTest()) set(kHealing);
  }

  // At most half of the maximum, rounded down.
  bool healTest() const { return ap_ > 1 && unlocked("Image27") && m_ > 9 && h_ < tk::add(tk::div(mh_, 2), 1); }

  // At close range the Monster backs away two times in three instead of shooting or casting.
  void backAwayByChance() {
    drew_ = true;
    const std::int32_t r = world_.app.random.next(3);
    if (r == 1 || r == 2) set(kBack);
  }

  void stageC() {
    if (d_ == 1 && OneOf(choice_, {kShot, kPreciseShot, kDoubleShot, kDoubleStunningShot}))  // C1
      backAwayByChance();
    if (d_ == 1 && OneOf(choice_, {kDrowning, kLightning, kRockfall, kFireball}))  // C2
      backAwayByChance();
    if (choice_.empty() && d_ > 1) set(kForward);                                                // C3
    if (choice_.empty() && d_ == 1 && (unlocked("Image22") || unlocked("Image23"))) set(kBack);  // C4
    if (choice_ == kBack && d_ == 3) set(kForward);                                              // C5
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
