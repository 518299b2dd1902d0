// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/battle_plan.h"

#include "files/chronicle.h"
#include "names/battle_window.h"
#include "names/sheet_window.h"

namespace velloran::net {
namespace {

namespace B = BattleWindow;
namespace S = SheetWindow;

// Decides which aspects of each control in the three windows are mirrored, and which chronicle
// text is refused. Both rules are lambdas stored in the plan and tell the windows apart by
// address. The plan keeps pointers to the forms, so they must outlive it.
constexpr unsigned kShown = MirrorText | MirrorVisible | MirrorBounds | MirrorHint;

bool Is(const tk::Control& c, tk::Name name) { return name == c.name(); }

}  // namespace

MirrorPlan BattlePlan(tk::Form& battleWindow, tk::Form& heroSheet, tk::Form& monsterSheet) {
  MirrorPlan plan;
  plan.forms = {&battleWindow, &heroSheet, &monsterSheet};
  const tk::Form* battle = &battleWindow;
  plan.mirrored = [battle](const tk::Control& c) -> unsigned {
    if (c.kind() == tk::Kind::Timer) return 0;
    const unsigned picture = c.kind() == tk::Kind::Picture ? MirrorPicture : 0u;
    // The window is tested before the name because names repeat: Image1 is left out on a sheet,
    // yet mirrored with its picture in the battle window.
    if (&c.form() != battle) return Is(c, S::Image1) ? 0u : kShown | picture;
    if (Is(c, B::Edit1) || Is(c, B::Press)) return 0;
    if (Is(c, B::Health) || Is(c, B::HealthM)) return MirrorRedrawn;
    return kShown | picture;
  };
  plan.checkText = [battle](const tk::Control& c, std::string_view text) -> std::optional<std::string> {
    if (&c.form() != battle || !Is(c, B::Memo2)) return std::nullopt;
    // The first line with a problem decides the answer; nullopt means no objection.
    for (const ChronicleLine& line : ReadChronicleLines(text))
      if (!line.problem.empty()) return "строка летописи " + std::to_string(line.number) + " испорчена";
    return std::nullopt;
  };
  return plan;
}

}  // namespace velloran::net
