#include "forge/check_tree.h"

#include <algorithm>

#include "files/character_file.h"
#include "files/character_name.h"
#include "files/character_paths.h"
#include "files/equipment.h"
#include "files/item_format.h"
#include "toolkit/error.h"
#include "toolkit/image.h"
#include "toolkit/integer.h"
#include "toolkit/text.h"

namespace forge {
namespace {

namespace fs = std::filesystem;
using velloran::CharacterLineTable;

class Report {
 public:
  void add(const fs::path& file, int line, const std::string& what, const std::string& russian) {
    problems.push_back({file, line, what, russian});
  }
  std::vector<Problem> problems;
};

bool IsInteger(const std::string& text) {
  std::int32_t ignored = 0;
  return tk::tryToInt(text, ignored);
}

struct PictureWords {
  const char* english;
  const char* missing;  // Russian
  const char* unreadable;
};
const PictureWords Portrait{"portrait", "нет портрета", "портрет не читается: "};
const PictureWords ItemPicture{"item picture", "нет картинки предмета", "картинка предмета не читается: "};

void CheckPicture(Report& report, const fs::path& path, const PictureWords& words) {
  const fs::path found = tk::resolveCase(path);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(found, ec))) {
    report.add(path, 0, std::string("the ") + words.english + " is missing", words.missing);
    return;
  }
  try {
    tk::loadJpegFile(found);
  } catch (const std::exception& e) {
    report.add(found, 0, std::string("the ") + words.english + " cannot be read: " + e.what(),
               words.unreadable + std::string(e.what()));
  }
}

const char* const RecordLineNamesRu[] = {"отметка",
                                         "имя",
                                         "золото",
                                         "здоровье",
                                         "наибольшее здоровье",
                                         "мана",
                                         "наибольшая мана",
                                         "сила",
                                         "основная сила",
                                         "ловкость",
                                         "основная ловкость",
                                         "интеллект",
                                         "основной интеллект",
                                         "мудрость",
                                         "основная мудрость",
                                         "опыт",
                                         "опыт до следующего уровня",
                                         "запас лечения",
                                         "запас маны"};

const char* const RecordLineNames[] = {"stamp",
                                       "name",
                                       "gold",
                                       "health",
                                       "maximum health",
                                       "mana",
                                       "maximum mana",
                                       "strength",
                                       "maximum strength",
                                       "dexterity",
                                       "maximum dexterity",
                                       "intelligence",
                                       "maximum intelligence",
                                       "wisdom",
                                       "maximum wisdom",
                                       "experience",
                                       "experience for the next level",
                                       "healing reserve",
                                       "mana reserve"};

// The game reads nothing whose path leads out of the characters' folder.
bool Inside(Report& report, const std::string& name, const fs::path& path, const fs::path& root) {
  try {
    velloran::InsideCharacter(name, path, root);
    return true;
  } catch (const tk::Error& e) {
    report.add(path, 0, e.what(), "путь ведёт за пределы папки Characters: игра его не откроет");
    return false;
  }
}

void CheckRecord(Report& report, const fs::path& file) {
  std::vector<std::string> rawLines;
  try {
    rawLines = tk::readFirstLines(file, 19);
  } catch (const tk::Error& e) {
    report.add(file, 0, e.what(), std::string("файл не читается: ") + e.what());
    return;
  }
  const velloran::CharacterRecord raw = velloran::CharacterLinesFromRaw(rawLines);
  const std::size_t lines = rawLines.size();
  if (lines < 19)
    report.add(file, 0, "holds " + std::to_string(lines) + " lines; the record has 19",
               "в файле " + std::to_string(lines) + " строк, а запись занимает 19");
  const velloran::CharacterRecord value = velloran::DecodedCharacterLines(raw);
  for (int line = 3; line <= 19; ++line) {
    const std::string& text = value[line - 1];
    if (!IsInteger(text))
      report.add(
          file, line,
          std::string("the ") + RecordLineNames[line - 1] + " decodes to \"" + text + "\", which is not an integer",
          std::string(RecordLineNamesRu[line - 1]) + " читается как «" + text + "», а это не целое число");
    else if (line >= 18 && tk::toInt(text) < 0)
      report.add(file, line, std::string("the ") + RecordLineNames[line - 1] + " is negative",
                 std::string(RecordLineNamesRu[line - 1]) + " меньше нуля");
  }
}

std::string BonusWordRu(std::string_view field) {
  if (field == "Health") return "прибавка к здоровью";
  if (field == "Mana") return "прибавка к мане";
  if (field == "Wisdom") return "прибавка к мудрости";
  if (field == "Intellegence") return "прибавка к интеллекту";
  if (field == "Dexterity") return "прибавка к ловкости";
  return "прибавка к силе";
}

void CheckItem(Report& report, const velloran::EquipmentSlot& slot, const fs::path& file, const std::string& owner,
               const fs::path& root) {
  std::vector<std::string> lines;
  try {
    lines = tk::readFirstLines(file, 2);
    for (std::string& line : lines) line = tk::cp1251ToUtf8(line);
  } catch (const tk::Error& e) {
    report.add(file, 0, e.what(), std::string("файл не читается: ") + e.what());
    return;
  }
  const velloran::ItemReading item =
      velloran::ReadItemLines(lines.empty() ? "" : lines[0], lines.size() < 2 ? "" : lines[1]);
  if (item.kind == 0) {
    report.add(file, 1, "no kind letter; the game ignores the item", "нет буквы вида: игра пропустит предмет");
    return;
  }
  if (slot.kinds.find(item.kind) == std::u32string_view::npos) {
    report.add(file, 1, "its kind does not fit the slot " + std::string(slot.folder) + "; the game ignores it",
               "вид не подходит к ячейке " + std::string(slot.folder) + ": игра пропустит предмет");
    return;
  }
  auto value = [&](int line, const std::string& text, const std::string& what, const std::string& russian) {
    if (!IsInteger(text))
      report.add(file, line, "the " + what + " reads as \"" + text + "\", not a number",
                 russian + " читается как «" + text + "», а это не число");
  };
  if (velloran::IsWeaponKind(item.kind)) {
    value(1, item.minAt, "minimum attack", "наименьшая атака");
    value(1, item.maxAt, "maximum attack", "наибольшая атака");
  } else {
    value(1, item.defence, "defence", "защита");
  }
  for (const velloran::BonusTag& tag : velloran::BonusTags) {
    const bool found = std::any_of(item.bonuses.begin(), item.bonuses.end(),
                                   [&](const velloran::ItemReading::Found& f) { return f.field == tag.field; });
    if (!found)
      report.add(file, 2, "the tag \"" + std::string(tag.tag) + "\" is missing or begins after position 20",
                 "метки «" + std::string(tag.tag) + "» нет, или она начинается после 20-й позиции");
  }
  for (const auto& found : item.bonuses)
    value(2, found.text, "bonus for " + std::string(found.field), BonusWordRu(found.field));
  const std::string name = file.filename().string();
  const fs::path picture = file.parent_path() / (name.substr(0, name.size() - 4) + ".jpg");
  if (Inside(report, owner, picture, root)) CheckPicture(report, picture, ItemPicture);
}

void CheckEquipment(Report& report, const fs::path& folder, const std::string& owner, const fs::path& root) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> slots;
  for (const auto& entry : fs::directory_iterator(folder, ec)) slots.push_back(entry.path());
  std::sort(slots.begin(), slots.end());
  for (const fs::path& slotFolder : slots) {
    const velloran::EquipmentSlot* slot = velloran::FindEquipmentSlot(slotFolder.filename().string());
    if (!slot) {
      report.add(slotFolder, 0, "not an equipment slot; the game never looks here",
                 "это не ячейка снаряжения: игра сюда не заглядывает");
      continue;
    }
    if (!Inside(report, owner, slotFolder, root)) continue;
    const auto first = velloran::FirstItemFile(slotFolder);
    if (!first || !Inside(report, owner, *first, root)) continue;
    for (const auto& entry : fs::directory_iterator(slotFolder, ec)) {
      const std::string n = entry.path().filename().string();
      if (entry.path() != *first && n.size() > 4 && tk::foldCase(n.substr(n.size() - 4)) == ".wep")
        report.add(entry.path(), 0, "ignored: the slot uses " + first->filename().string(),
                   "не действует: в ячейке надет " + first->filename().string());
    }
    CheckItem(report, *slot, *first, owner, root);
  }
}

}  // namespace

std::string ProblemLine(const Problem& problem) {
  std::string where = tk::displayPath(problem.file);
  if (problem.line > 0) where += ":" + std::to_string(problem.line);
  return where + ": " + problem.what;
}

std::vector<std::string> CheckTree(const fs::path& dir) {
  std::vector<std::string> lines;
  for (const Problem& problem : CheckTreeProblems(dir)) lines.push_back(ProblemLine(problem));
  return lines;
}

std::vector<Problem> CheckTreeProblems(const fs::path& dir) {
  Report report;
  const fs::path root = tk::resolveCase(dir / "Characters");
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    report.add(root, 0, "no Characters folder", "нет папки Characters");
    return report.problems;
  }
  std::vector<fs::path> characters;
  for (const auto& entry : fs::directory_iterator(root, ec))
    if (entry.is_directory(ec)) characters.push_back(entry.path());
  std::sort(characters.begin(), characters.end());
  for (const fs::path& folder : characters) {
    const std::string name = folder.filename().string();
    if (auto problem = velloran::CharacterNameProblem(name)) {
      report.add(folder, 0, *problem, "такое имя нельзя дать персонажу");
      continue;
    }
    try {
      velloran::CheckCharacterPaths(name, /*withChronicle=*/true, root);
    } catch (const tk::Error& e) {
      report.add(folder, 0, e.what(), "путь ведёт за пределы папки Characters: игра не откроет персонажа");
      continue;
    }
    const fs::path record = tk::resolveCase(folder / (name + ".hed"));
    if (!fs::exists(fs::symlink_status(record, ec)))
      report.add(folder / (name + ".hed"), 0, "the character file is missing", "нет файла персонажа");
    else
      CheckRecord(report, record);
    CheckPicture(report, folder / (name + ".JPG"), Portrait);
    const fs::path equipment = tk::resolveCase(folder / "Equipement");
    if (Inside(report, name, equipment, root)) CheckEquipment(report, equipment, name, root);
  }
  return report.problems;
}

}  // namespace forge
