// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "files/names.h"
#include "toolkit/error.h"

namespace velloran {
namespace {

// Fixes which character names are accepted and what a refusal says. Each name goes through both
// forms of the rule: CharacterNameProblem returns the message or nothing, and CheckCharacterName
// throws it as an error, so the two have to agree.
TEST(CharacterName, RefusesNamesThatWouldLeaveTheCharacterFolder) {
  // The explicit length keeps the NUL inside its string; a plain literal would end at "a" and be
  // accepted or refused for the wrong reason. The bytes c2 85 are a control character in UTF-8.
  const std::string refused[] = {"",
                                 ".",
                                 "..",
                                 "a/b",
                                 "/etc",
                                 "..\\x",
                                 "Воин\\",
                                 "a\tb",
                                 "a\nb",
                                 std::string("a\0b", 3),
                                 "a\x7f",
                                 "a\xc2\x85",
                                 "Ян\xf0\x9f\x90\x89",
                                 "日本"};  // no Windows-1251 form: the hero's file could not hold them
  for (const std::string& name : refused) {
    const auto problem = CharacterNameProblem(name);
    ASSERT_TRUE(problem.has_value()) << "accepted: " << name;
    EXPECT_THROW(CheckCharacterName(name), tk::Error);
  }
}

TEST(CharacterName, AcceptsSpacesCaseAndCyrillic) {
  // Dots are refused only when they are the whole name, so "...a" and "a.b" pass.
  for (const char* name : {"Воин", "воин", "Старый Волк", "Ян", "...a", "a.b", " ", "Ёж", "#1"}) {
    EXPECT_FALSE(CharacterNameProblem(name).has_value()) << name;
    EXPECT_NO_THROW(CheckCharacterName(name));
  }
}

TEST(CharacterName, TheMessageNamesTheRefusedName) {
  EXPECT_EQ(CharacterNameProblem("a/b").value(), "Имя «a/b» не годится для персонажа.");
  EXPECT_EQ(CharacterNameProblem("").value(), "Имя «» не годится для персонажа.");
  // Control characters are not echoed into the message box.
  EXPECT_EQ(CharacterNameProblem("a\nb").value(), "Имя «a?b» не годится для персонажа.");
  try {
    CheckCharacterName("..");
    FAIL();
  } catch (const tk::Error& e) {
    EXPECT_STREQ(e.what(), "Имя «..» не годится для персонажа.");
  }
}

}  // namespace
}  // namespace velloran
