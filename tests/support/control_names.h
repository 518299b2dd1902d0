// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tests of the toolkit make windows of their own, with controls of their own
// names: `form["Edit"_control]`.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "toolkit/error.h"
#include "toolkit/form.h"
#include "toolkit/name.h"

namespace velloran::testing {

constexpr tk::Name operator""_control(const char* text, std::size_t size) {
  return tk::Name(std::string_view(text, size));
}

// A control by a name held in a test's table, as a script names it; the
// test's own typo fails here.
inline tk::Control& ByName(const tk::Form& form, std::string_view name) {
  if (tk::Control* c = form.find(name)) return *c;
  throw tk::Error("No control " + form.name() + "." + std::string(name));
}

}  // namespace velloran::testing

// Test code of every namespace of the game reads them unqualified.
namespace velloran {
using testing::ByName;
using testing::operator""_control;
}  // namespace velloran
namespace forge {
using velloran::testing::ByName;
}  // namespace forge
namespace tk {
// Failed expectations print a name as its text.
inline std::ostream& operator<<(std::ostream& out, const Name& name) { return out << name.text(); }
using velloran::testing::ByName;
using velloran::testing::operator""_control;
}  // namespace tk
using velloran::testing::operator""_control;
namespace workshop {
using velloran::testing::ByName;
}  // namespace workshop
