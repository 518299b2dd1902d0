#include "files/character_name.h"

#include "files/code_points.h"
#include "toolkit/error.h"
#include "toolkit/text.h"

namespace velloran {
namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool Refused(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return true;
  for (char32_t c : CodePoints(name))
    if (c == U'/' || c == U'\\' || IsControl(c)) return true;
  // The hero's file keeps the name in Windows-1251; one it cannot hold could never be saved.
  try {
    tk::utf8ToCp1251(name);
  } catch (const tk::Error&) {
    return true;
  }
  return false;
}

// A control character would garble the message box itself.
std::string Printable(std::string_view name) {
  std::u32string shown = CodePoints(name);
  for (char32_t& c : shown)
    if (IsControl(c)) c = U'?';
  return Utf8(shown);
}

}  // namespace

std::optional<std::string> CharacterNameProblem(std::string_view name) {
  if (!Refused(name)) return std::nullopt;
  return "The name \"" + Printable(name) + "\" cannot be used for a character";
}

void CheckCharacterName(std::string_view name) {
  if (auto problem = CharacterNameProblem(name)) throw tk::Error(*problem);
}

}  // namespace velloran
