// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/preparation.h"

#include "toolkit/integer.h"

namespace velloran {

using tk::add;
using tk::div;

// Adds the attributes' shares onto what the fields already hold, so a second call would count them
// twice, unlike RecomputeDerived, which starts from the totals. Dexterity 28 gives 28 / 14 + 3 = 5
// action points.
void PrepareSide(const CharacterSheet& s, tk::Control& actionPoints) {
  s.set(Field::Defence, add(add(s.get(Field::Defence), div(s.get(Field::Dexterity), 3)), 2));
  s.set(Field::Resist, add(add(s.get(Field::Resist), div(s.get(Field::Wisdom), 3)), 2));
  s.set(Field::MinAt, add(s.get(Field::MinAt), div(s.get(Field::Streight), 6)));
  s.set(Field::MaxAt, add(s.get(Field::MaxAt), div(s.get(Field::Streight), 4)));
  actionPoints.setText(tk::fromInt(add(div(s.get(Field::Dexterity), 14), 3)));
}

}  // namespace velloran
