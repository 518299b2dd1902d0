// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/names.h"

#include "toolkit/cp1251.h"
#include "toolkit/error.h"
#include "toolkit/utf8.h"

namespace velloran {
namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Long names are cut in messages, so the box stays readable.
constexpr std::size_t ShownLength = 40;

// Whether the hero's file can keep the letter in Windows-1251: one it cannot
// hold could never be saved.
bool InWindows1251(char32_t c) {
  std::string letter;
  tk::appendUtf8(letter, c);
  try {
    tk::utf8ToCp1251(letter);
    return true;
  } catch (const tk::Error&) {
    return false;
  }
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::u32string shown = tk::codePoints(name);
  for (char32_t& c : shown)
    if (IsControl(c)) c = U'?';
  if (shown.size() > ShownLength) shown = shown.substr(0, ShownLength) + U"…";
  return tk::toUtf8(shown);
}

std::optional<NameRefusal> CharacterNameFault(std::string_view name) {
  // Checked first: the other checks and the file system would choke on it.
  if (name.size() > LongestCharacterName) return NameRefusal{NameFault::TooLong};
  if (name.empty() || name == "." || name == "..") return NameRefusal{NameFault::NoName};
  for (char32_t c : tk::codePoints(name)) {
    if (c == U'/' || c == U'\\') return NameRefusal{NameFault::Separator, c};
    if (IsControl(c)) return NameRefusal{NameFault::Control, c};
    if (!InWindows1251(c)) return NameRefusal{NameFault::NotWindows1251, c};
  }
  return std::nullopt;
}

std::optional<std::string> CharacterNameProblem(std::string_view name) {
  const auto refusal = CharacterNameFault(name);
  if (!refusal) return std::nullopt;
  if (refusal->fault == NameFault::TooLong)
    return "Имя «" + ShownName(name) + "» не годится для персонажа: оно слишком длинное для имени файла.";
  return "Имя «" + ShownName(name) + "» не годится для персонажа.";
}

bool IsTemplateName(std::string_view name) {
  return name == "Воин" || name == "Лучник" || name == "Маг" || name == "Монах";
}

void CheckCharacterName(std::string_view name) {
  if (auto problem = CharacterNameProblem(name)) throw tk::Error(*problem);
}

}  // namespace velloran
