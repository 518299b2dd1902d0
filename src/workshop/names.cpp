#include "workshop/names.h"

#include "files/names.h"
#include "toolkit/case_fold.h"

namespace workshop {
namespace {

namespace fs = std::filesystem;

// The game decides; the wording is ours, since the game's box speaks English.
std::optional<std::string> GameRuleProblem(std::string_view name, std::string_view what) {
  if (!velloran::CharacterNameProblem(name)) return std::nullopt;
  if (name.empty()) return std::string(what) + ": имя не может быть пустым.";
  return std::string(what) + ": имя «" + std::string(name) +
         "» не подходит. Нельзя «.» и «..», знаки «/» и «\\», управляющие знаки, буквы вне кодировки "
         "Windows-1251 и имена длиннее, чем вмещает имя файла.";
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

std::optional<std::string> NewCharacterNameProblem(const fs::path& charactersRoot, std::string_view name,
                                                   std::string_view renaming) {
  if (auto problem = GameRuleProblem(name, "Персонаж")) return problem;
  if (auto taken = TakenName(charactersRoot, name)) {
    // Renaming a folder to another letter case of itself is no clash.
    if (renaming.empty() || *taken != renaming)
      return "Имя «" + std::string(name) + "» уже занято: есть персонаж «" + *taken +
             "». Игра не различает имена, которые отличаются лишь регистром букв.";
  }
  return std::nullopt;
}

std::optional<std::string> NewItemNameProblem(const fs::path& slotFolder, std::string_view name,
                                              std::string_view renaming) {
  // Item names become file names too, under the same rules.
  if (auto problem = GameRuleProblem(std::string(name) + ".wep", "Предмет")) return problem;
  if (name.empty()) return "Предмет: имя не может быть пустым.";
  if (auto taken = TakenName(slotFolder, name, ".wep")) {
    if (renaming.empty() || *taken != std::string(renaming) + ".wep")
      return "Имя «" + std::string(name) + "» уже занято в этой ячейке: «" + *taken + "».";
  }
  return std::nullopt;
}

}  // namespace workshop
