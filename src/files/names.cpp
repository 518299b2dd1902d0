// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/names.h"

#include "toolkit/cp1251.h"
#include "toolkit/error.h"
#include "toolkit/utf8.h"

namespace velloran {
namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Every file the game makes for a name must fit a file name: <name>.hed and
// <name>.chr, and the temporaries ".<name>.hed.tmp" and ".<name>.chr.tmp" a
// save writes first, the longest of them (the lock, ".<name>.lock", is shorter).
constexpr std::size_t LongestEnding = 9;
constexpr std::size_t MaxFileName = 255;
// Long names are cut in messages, so the box stays readable.
constexpr std::size_t ShownLength = 40;

bool TooLong(std::string_view name) { return name.size() + LongestEnding > MaxFileName; }

bool Refused(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return true;
  for (char32_t c : tk::codePoints(name))
    if (c == U'/' || c == U'\\' || IsControl(c)) return true;
  // The hero's file keeps the name in Windows-1251; one it cannot hold could never be saved.
  try {
    tk::utf8ToCp1251(name);
  } catch (const tk::Error&) {
    return true;
  }
  return false;
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::u32string shown = tk::codePoints(name);
  for (char32_t& c : shown)
    if (IsControl(c)) c = U'?';
  if (shown.size() > ShownLength) shown = shown.substr(0, ShownLength) + U"…";
  return tk::toUtf8(shown);
}

std::optional<std::string> CharacterNameProblem(std::string_view name) {
  // Checked first: the other checks and the file system would choke on it.
  if (TooLong(name))
    return "Имя «" + ShownName(name) + "» не годится для персонажа: оно слишком длинное для имени файла.";
  if (!Refused(name)) return std::nullopt;
  return "Имя «" + ShownName(name) + "» не годится для персонажа.";
}

bool IsTemplateName(std::string_view name) {
  return name == "Воин" || name == "Лучник" || name == "Маг" || name == "Монах";
}

void CheckCharacterName(std::string_view name) {
  if (auto problem = CharacterNameProblem(name)) throw tk::Error(*problem);
}

}  // namespace velloran
