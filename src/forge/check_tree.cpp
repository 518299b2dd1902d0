// SPDX-License-Identifier: GPL-3.0-or-later
#include "forge/check_tree.h"

#include <algorithm>

#include "files/character_record.h"
#include "files/item.h"
#include "files/names.h"
#include "toolkit/error.h"
#include "toolkit/image.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"
#include "toolkit/paths.h"

namespace forge {
namespace {

namespace fs = std::filesystem;
using velloran::DataFolder;

class Report {
 public:
  void add(const tk::FilePath& file, int line, const std::string& what, const std::string& russian) {
    problems.push_back({file, line, what, russian, false});
  }
  void note(const tk::FilePath& file, const std::string& what, const std::string& russian) {
    problems.push_back({file, 0, what, russian, true});
  }
  std::vector<Problem> problems;
};

bool IsInteger(const std::string& text) {
  std::int32_t ignored = 0;
  return tk::tryToInt(text, ignored);
}

bool Exists(const tk::FilePath& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path.full(), ec));
}

bool IsDirectory(const tk::FilePath& path) {
  std::error_code ec;
  return fs::is_directory(path.full(), ec);
}

// The entries of a folder in name order.
std::vector<std::string> SortedEntries(const tk::FilePath& folder, bool foldersOnly) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder.full(), ec))
    if (!foldersOnly || entry.is_directory(ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct PictureWords {
  const char* english;
  const char* missing;  // Russian
  const char* unreadable;
  const char* cutShort;
};
const PictureWords Portrait{"portrait", "нет портрета", "портрет не читается: ",
                            "портрет обрывается: файл кончается раньше картинки, игра покажет его низ серым"};
const PictureWords ItemPicture{
    "item picture", "нет картинки предмета", "картинка предмета не читается: ",
    "картинка предмета обрывается: файл кончается раньше картинки, игра покажет её низ серым"};

void CheckPicture(Report& report, const tk::FilePath& path, const PictureWords& words) {
  const tk::FilePath found = tk::resolveCase(path);
  if (!Exists(found)) {
    report.add(path, 0, std::string("the ") + words.english + " is missing", words.missing);
    return;
  }
  try {
    // Read to its end, its pixels not kept: a file that ends before its
    // picture does is shown by the game as far as it goes, and reported here.
    tk::InputFile file(found);
    if (tk::readJpeg(file, {0, 0, nullptr, false}).cutShort)
      report.add(found, 0, std::string("the ") + words.english + " is cut short: its file ends before the picture does",
                 words.cutShort);
  } catch (const std::exception& e) {
    report.add(found, 0, std::string("the ") + words.english + " cannot be read: " + e.what(),
               words.unreadable + std::string(e.what()));
  }
}

// The game reads nothing whose path leads out of the characters' folder.
bool Inside(Report& report, const DataFolder& data, const std::string& name, const tk::FilePath& path) {
  try {
    velloran::InsideCharacter(data, name, path);
    return true;
  } catch (const tk::Error& e) {
    report.add(path, 0, e.what(), "путь ведёт за пределы папки Characters: игра его не откроет");
    return false;
  }
}

void CheckRecord(Report& report, const tk::FilePath& file) {
  std::vector<std::string> rawLines;
  try {
    rawLines = tk::readFirstLines(file, velloran::RecordLineCount);
  } catch (const tk::Error& e) {
    report.add(file, 0, e.what(), std::string("файл не читается: ") + e.what());
    return;
  }
  const std::size_t lines = rawLines.size();
  if (lines < velloran::RecordLineCount)
    report.add(file, 0, "holds " + std::to_string(lines) + " lines; the record has 19",
               "в файле " + std::to_string(lines) + " строк, а запись занимает 19");
  const velloran::CharacterRecord value = velloran::DecodedCharacterLines(velloran::CharacterLinesFromRaw(rawLines));
  for (const velloran::RecordLine& line : velloran::RecordLines) {
    if (line.number < velloran::FirstValueLine) continue;
    const std::string& text = value[static_cast<std::size_t>(line.number - 1)];
    if (!IsInteger(text))
      report.add(file, line.number,
                 "the " + std::string(line.english) + " decodes to \"" + text + "\", which is not an integer",
                 std::string(line.russian) + " читается как «" + text + "», а это не целое число");
    else if (line.number >= velloran::HealReserveLine && tk::toInt(text) < 0)
      report.add(file, line.number, "the " + std::string(line.english) + " is negative",
                 std::string(line.russian) + " меньше нуля");
  }
}

void CheckItem(Report& report, const DataFolder& data, const velloran::EquipmentSlot& slot, const tk::FilePath& file,
               const std::string& owner) {
  velloran::ItemReading item;
  try {
    item = velloran::ReadItemFile(file);
  } catch (const tk::Error& e) {
    report.add(file, 0, e.what(), std::string("файл не читается: ") + e.what());
    return;
  }
  if (item.kind == 0) {
    report.add(file, 1, "no kind letter; the game ignores the item", "нет буквы вида: игра пропустит предмет");
    return;
  }
  if (slot.kinds.find(item.kind) == std::u32string_view::npos) {
    report.add(file, 1, "its kind does not fit the slot " + std::string(slot.folder) + "; the game ignores it",
               "вид не подходит к ячейке «" + std::string(slot.russian) + "»: игра пропустит предмет");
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
    for (const velloran::BonusTag& tag : velloran::BonusTags)
      if (tag.field == found.field) value(2, found.text, "bonus for " + found.field.str(), std::string(tag.russian));
  const tk::FilePath picture = velloran::ItemPictureFile(file);
  if (Inside(report, data, owner, picture)) CheckPicture(report, picture, ItemPicture);
}

void CheckEquipment(Report& report, const DataFolder& data, const tk::FilePath& folder, const std::string& owner) {
  if (!IsDirectory(folder)) return;
  for (const std::string& slotName : SortedEntries(folder, false)) {
    const tk::FilePath slotFolder = folder / slotName;
    const velloran::EquipmentSlot* slot = velloran::FindEquipmentSlot(slotName);
    if (!slot) {
      report.add(slotFolder, 0, "not an equipment slot; the game never looks here",
                 "это не ячейка снаряжения: игра сюда не заглядывает");
      continue;
    }
    if (!Inside(report, data, owner, slotFolder)) continue;
    const std::vector<tk::FilePath> items = velloran::ItemFiles(slotFolder);
    if (items.empty() || !Inside(report, data, owner, items.front())) continue;
    for (std::size_t i = 1; i < items.size(); ++i)
      report.note(items[i], "spare: the slot uses " + items.front().filename().string(),
                  "лежит в запасе: в ячейке надет " + items.front().filename().string());
    CheckItem(report, data, *slot, items.front(), owner);
  }
}

}  // namespace

std::string ProblemLine(const Problem& problem) {
  std::string where = problem.file.text();
  if (problem.line > 0) where += ":" + std::to_string(problem.line);
  return where + (problem.note ? ": note: " : ": ") + problem.what;
}

std::vector<std::string> CheckTree(const fs::path& dir) {
  std::vector<std::string> lines;
  for (const Problem& problem : CheckTreeProblems(DataFolder(dir, dir))) lines.push_back(ProblemLine(problem));
  return lines;
}

std::vector<Problem> CheckTreeProblems(const DataFolder& data) {
  Report report;
  const tk::FilePath root = data.characters();
  if (!IsDirectory(root)) {
    report.add(root, 0, "no Characters folder", "нет папки Characters");
    return report.problems;
  }
  for (const std::string& name : SortedEntries(root, true)) {
    const tk::FilePath folder = root / name;
    if (auto problem = velloran::CharacterNameProblem(name)) {
      report.add(folder, 0, *problem, "такое имя нельзя дать персонажу");
      continue;
    }
    try {
      velloran::CheckCharacterPaths(data, name, /*withChronicle=*/true);
    } catch (const tk::Error& e) {
      report.add(folder, 0, e.what(), "путь ведёт за пределы папки Characters: игра не откроет персонажа");
      continue;
    }
    const tk::FilePath record = tk::resolveCase(folder / (name + std::string(velloran::RecordEnding)));
    if (!Exists(record))
      report.add(folder / (name + std::string(velloran::RecordEnding)), 0, "the character file is missing",
                 "нет файла персонажа");
    else
      CheckRecord(report, record);
    CheckPicture(report, folder / (name + std::string(velloran::PortraitEnding)), Portrait);
    const tk::FilePath equipment = tk::resolveCase(folder / std::string(velloran::EquipmentFolderName));
    if (Inside(report, data, name, equipment)) CheckEquipment(report, data, equipment, name);
  }
  return report.problems;
}

}  // namespace forge
