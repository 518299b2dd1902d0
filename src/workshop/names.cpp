// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/names.h"

#include "files/item.h"
#include "files/names.h"
#include "toolkit/case_fold.h"
#include "toolkit/utf8.h"
#include "ui/battle_window.h"

namespace workshop {
namespace {

namespace fs = std::filesystem;

bool IsSpace(char32_t c) { return c == U' ' || c == U'\u00A0'; }

std::string Quoted(std::string_view name) { return "«" + velloran::ShownName(name) + "»"; }

// The longest name, in bytes, the game takes with `ending` after it.
std::size_t LongestName(std::string_view ending) { return velloran::LongestCharacterName - ending.size(); }

// The rules of the workshop's own, for what it makes: names a maker could not
// tell apart in the list, or that the system treats as no name at all.
std::optional<std::string> OwnRuleProblem(std::string_view name) {
  const std::u32string letters = tk::codePoints(name);
  bool blank = true, dots = true;
  for (char32_t c : letters) {
    blank = blank && IsSpace(c);
    dots = dots && c == U'.';
  }
  if (blank) return std::string("Имя не может быть пустым или из одних пробелов.");
  if (IsSpace(letters.front()))
    return "Имя " + Quoted(name) +
           " начинается с пробела: в списке его не отличить от имени без пробела. "
           "Уберите пробел в начале.";
  if (IsSpace(letters.back()))
    return "Имя " + Quoted(name) +
           " кончается пробелом: в списке его не отличить от имени без пробела. "
           "Уберите пробел в конце.";
  if (dots)
    return "Имя " + Quoted(name) +
           " состоит из одних точек: для системы точки в начале имени значат папку или скрытый файл. Дайте имя с "
           "буквами.";
  return std::nullopt;
}

// The game decides whether it takes a name, and says which of its rules a
// name breaks; the refusal says that one rule.
std::optional<std::string> GameRuleProblem(std::string_view name, std::string_view ending) {
  const std::string named = std::string(name) + std::string(ending);
  const auto refusal = velloran::CharacterNameFault(named);
  if (!refusal) return std::nullopt;
  const std::size_t longest = LongestName(ending);
  std::string letter;
  tk::appendUtf8(letter, refusal->letter);
  switch (refusal->fault) {
    case velloran::NameFault::TooLong:
      return "Имя слишком длинное: имя файла вмещает не больше " + std::to_string(longest) +
             " байт, а русская буква занимает два байта, так что русских букв в имени может быть не больше " +
             std::to_string(longest / 2) + " (здесь " + std::to_string(name.size()) + " байт).";
    case velloran::NameFault::Separator:
      return "В имени не может быть знака «" + letter + "»: он делит путь к файлу на папки.";
    case velloran::NameFault::Control:
      return "В имени " + Quoted(name) +
             " есть управляющий знак (табуляция, перевод строки): его нельзя записать в "
             "имя файла.";
    case velloran::NameFault::NotWindows1251:
      return "Знака «" + letter + "» нет в кодировке Windows-1251, в которой игра хранит имена: выберите другой.";
    case velloran::NameFault::NoName:
      break;
  }
  // No name at all: the game's own words say it.
  return "Игра не примет имя " + Quoted(name) + ": " + *velloran::CharacterNameProblem(named) + ".";
}

}  // namespace

std::optional<std::string> TakenName(const fs::path& folder, std::string_view name, std::string_view ending) {
  const std::string wanted = tk::foldCase(std::string(name) + std::string(ending));
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string entryName = entry.path().filename().string();
    if (tk::foldCase(entryName) == wanted) return entryName;
  }
  return std::nullopt;
}

std::optional<std::string> NameProblem(std::string_view name, std::string_view ending) {
  if (auto problem = OwnRuleProblem(name)) return problem;
  return GameRuleProblem(name, ending);
}

std::optional<std::string> NewCharacterNameProblem(const fs::path& charactersRoot, std::string_view name,
                                                   std::string_view renaming) {
  if (auto problem = NameProblem(name, {})) return problem;
  for (std::string_view mark : {TemplateMark, InPlayMark})
    if (name.ends_with(mark))
      return "Имя " + Quoted(name) + " кончается пометкой «" + std::string(mark.substr(1)) +
             "», которой список персонажей отмечает " + (mark == TemplateMark ? "образцы" : "героев в игре") +
             ": в списке его не отличить. Уберите её.";
  if (auto taken = TakenName(charactersRoot, name)) {
    // Renaming a folder to another letter case of itself is no clash.
    if (renaming.empty() || *taken != renaming)
      return "Имя " + Quoted(name) + " уже занято: есть персонаж «" + *taken +
             "». Игра не различает имена, которые отличаются лишь регистром букв.";
  }
  return std::nullopt;
}

std::optional<std::string> NewItemNameProblem(const fs::path& slotFolder, std::string_view name,
                                              std::string_view renaming) {
  // Item names become file names too, under the same rules.
  if (auto problem = NameProblem(name, velloran::ItemEnding)) return problem;
  if (auto taken = TakenName(slotFolder, name, velloran::ItemEnding)) {
    if (renaming.empty() || *taken != std::string(renaming) + std::string(velloran::ItemEnding))
      return "Имя " + Quoted(name) + " уже занято в этой ячейке: «" + *taken + "».";
  }
  return std::nullopt;
}

std::optional<std::string> BattleWindowNameNote(std::string_view name, const TextWidth& width) {
  const int box = velloran::FighterNameLabel().width;
  const int whole = width(name);
  if (whole <= box) return std::nullopt;
  // The label centres the name: as much of it is cut at the left as at the right.
  const int cut = (whole - box) / 2;
  std::string shown, prefix;
  for (char32_t c : tk::codePoints(name)) {
    const int before = width(prefix);
    tk::appendUtf8(prefix, c);
    if (before >= cut && width(prefix) <= cut + box) tk::appendUtf8(shown, c);
  }
  return "Имя длиннее, чем показывает окно боя: над портретом " + std::to_string(box) +
         " точек, и видна лишь середина имени, «" + shown + "».";
}

std::optional<std::string> NameLengthNote(std::string_view name) {
  // Said from this close to the end; past it the refusal says why.
  constexpr std::size_t Near = 20;
  const std::size_t longest = LongestName({});
  if (name.size() > longest || longest - name.size() > Near) return std::nullopt;
  const std::size_t left = longest - name.size();
  return "Имя файла вмещает не больше " + std::to_string(longest) + " байт, а русская буква занимает два: " +
         (left == 0 ? std::string("длиннее имя быть не может.")
                    : "осталось байт: " + std::to_string(left) + ", русских букв: " + std::to_string(left / 2) + ".");
}

}  // namespace workshop
