// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gauge.h"

#include <string>

#include "names/battle_window_names.h"
#include "toolkit/integer.h"

namespace velloran {
namespace {

constexpr tk::Rgb kWhite{255, 255, 255};
constexpr tk::Rgb kRed{255, 0, 0};
constexpr tk::Rgb kBlue{0, 0, 255};

// Bar length in pixels: value x 90 / maximum, unclamped. A maximum of 0 gives an
// empty bar, so a damaged file cannot turn every mouse movement into an error box.
std::int32_t BarLength(std::int32_t value, std::int32_t maximum) {
  if (maximum == 0) return 0;
  return tk::div(tk::mul(value, 90), maximum);
}

std::string GaugeHint(const CharacterSheet& sheet) {
  // The texts as they stand: no conversion, so the hint never fails.
  return "Жизнь - " + sheet.text(Field::Health) + "/" + sheet.text(Field::MaxHealth) + "\r" + "Мана - " +
         sheet.text(Field::Mana) + "/" + sheet.text(Field::MaxMana);
}

}  // namespace

void DrawGauge(tk::Control& gauge, const CharacterSheet& sheet) {
  // The health values are read before the surface exists: a damaged caption on
  // the first drawing leaves the gauge blank.
  const std::int32_t health = sheet.get(Field::Health);
  const std::int32_t maxHealth = sheet.get(Field::MaxHealth);
  const std::int32_t w = BarLength(health, maxHealth);
  gauge.draw([&](tk::Canvas& canvas) {
    canvas.setBrush(kWhite);
    canvas.rectangle(0, 0, 90, 40);
    canvas.setBrush(kRed);
    canvas.rectangle(0, 0, w, 20);
    // A failing mana read stops here; the white gauge and the health bar stay.
    const std::int32_t mana = sheet.get(Field::Mana);
    const std::int32_t maxMana = sheet.get(Field::MaxMana);
    const std::int32_t m = BarLength(mana, maxMana);
    canvas.setBrush(kBlue);
    canvas.rectangle(0, 20, m, 40);
  });
}

void FormMouseMove(World& world) {
  tk::Form& f = *world.Form1;
  DrawGauge(f[BattleWindow::Health], world.hero());
  DrawGauge(f[BattleWindow::HealthM], world.monster());
}

void HealthMouseMove(World& world) { (*world.Form1)[BattleWindow::Health].setHint(GaugeHint(world.hero())); }

void HealthMMouseMove(World& world) { (*world.Form1)[BattleWindow::HealthM].setHint(GaugeHint(world.monster())); }

}  // namespace velloran
