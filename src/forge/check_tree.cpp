// SPDX-License-Identifier: GPL-3.0-or-later
#include "forge/check_tree.h"

#include <sys/stat.h>

#include <algorithm>

#include "files/character_reading.h"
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
using velloran::CharacterReading;
using velloran::DataFolder;
using velloran::OpenCharacter;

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

// The names of a folder's entries that are folders (a link to one counts), in
// name order.
std::vector<std::string> SortedFolders(const tk::Folder& folder) {
  std::vector<std::string> names;
  for (const std::string& name : folder.entries()) {
    struct stat st {};
    if (::fstatat(folder.fd(), name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) names.push_back(name);
  }
  return names;
}

bool Faulted(const std::vector<velloran::ReadFault>& faults, const tk::FilePath& file) {
  return std::any_of(faults.begin(), faults.end(), [&](const velloran::ReadFault& f) { return f.file == file; });
}

// What the game reads of a record but lets pass: fewer lines than the record
// has, negative reserves.
void CheckRecord(Report& report, const CharacterReading& reading) {
  if (!reading.recordLines) return;
  const tk::FilePath file = reading.folder.file(velloran::RecordEnding);
  const std::size_t lines = *reading.recordLines;
  if (lines < velloran::RecordLineCount)
    report.add(file, 0, "holds " + std::to_string(lines) + " lines; the record has 19",
               "в файле " + std::to_string(lines) + " строк, а запись занимает 19");
  for (int number : {velloran::HealReserveLine, velloran::ManaReserveLine}) {
    const velloran::RecordLine& line = velloran::RecordLineAt(number);
    std::int32_t value = 0;
    if (tk::tryToInt(reading.lines[static_cast<std::size_t>(number - 1)], value) && value < 0)
      report.add(file, number, "the " + std::string(line.english) + " is negative",
                 std::string(line.russian) + " меньше нуля");
  }
}

struct PictureWords {
  const char* english;
  const char* russian;
};
const PictureWords Portrait{"the portrait",
                            "портрет обрывается: файл кончается раньше картинки, игра покажет его низ серым"};
const PictureWords ItemPicture{
    "the item picture", "картинка предмета обрывается: файл кончается раньше картинки, игра покажет её низ серым"};

// A picture the game shows is read to its end too, its pixels not kept: a
// file that ends before its picture does is shown as far as it goes, grey
// below, and reported here.
void CheckCutShort(Report& report, const OpenCharacter& folder, const tk::FilePath& file, const PictureWords& words) {
  try {
    tk::InputFile picture = folder.read(file);
    if (tk::readJpeg(picture, {0, 0, nullptr, false}).cutShort)
      report.add(file, 0, std::string(words.english) + " is cut short: its file ends before the picture does",
                 words.russian);
  } catch (const std::exception& e) {
    report.add(file, 0, std::string(words.english) + " cannot be read to its end: " + e.what(),
               "картинка не читается до конца: " + std::string(e.what()));
  }
}

// What the game passes by in the equipment: an item without a kind letter or
// of a kind its slot does not take, a folder that is no slot, the items a slot
// keeps behind the one it wears, a left arm behind a weapon for both hands.
void CheckItems(Report& report, const CharacterReading& reading, const std::vector<velloran::ReadFault>& faults) {
  const OpenCharacter& folder = reading.folder;
  bool leftArmRead = false;
  for (const velloran::SlotReading& slot : reading.equipment) {
    leftArmRead = leftArmRead || slot.slot->folder == "LeftArm";
    if (!slot.file || Faulted(faults, *slot.file)) continue;
    if (slot.item.kind == 0)
      report.add(*slot.file, 1, "no kind letter; the game ignores the item", "нет буквы вида: игра пропустит предмет");
    else if (!slot.equips())
      report.add(*slot.file, 1,
                 "its kind does not fit the slot " + std::string(slot.slot->folder) + "; the game ignores it",
                 "вид не подходит к ячейке «" + std::string(slot.slot->russian) + "»: игра пропустит предмет");
    else if (slot.picture)
      CheckCutShort(report, folder, *slot.pictureFile, ItemPicture);
  }

  tk::FilePath equipment;
  std::optional<tk::Folder> opened;
  try {
    equipment = velloran::InsideCharacter(folder.data(), folder.name(),
                                          folder.path() / std::string(velloran::EquipmentFolderName));
    opened = folder.openFolder(equipment);
  } catch (const std::exception&) {
    return;  // the reading said why
  }
  if (!opened) return;
  for (const std::string& entry : opened->entries()) {
    const velloran::EquipmentSlot* slot = nullptr;
    for (const velloran::EquipmentSlot& s : velloran::EquipmentSlots)
      if (velloran::EquipmentFolder(folder.data(), folder.name(), s.folder).filename() == entry) slot = &s;
    const tk::FilePath slotFolder = equipment / entry;
    if (!slot) {
      report.add(slotFolder, 0, "not an equipment slot; the game never looks here",
                 "это не ячейка снаряжения: игра сюда не заглядывает");
      continue;
    }
    std::vector<std::string> items;
    try {
      if (const auto slotOpened = folder.openFolder(slotFolder)) items = velloran::ItemFileNames(*slotOpened);
    } catch (const std::exception&) {
      continue;  // the reading said why
    }
    if (items.empty()) continue;
    if (slot->folder == "LeftArm" && !leftArmRead) {
      report.note(slotFolder / items.front(), "not worn: the right arm holds a weapon for both hands",
                  "не надет: в правой руке оружие для обеих рук");
      continue;
    }
    for (std::size_t i = 1; i < items.size(); ++i)
      report.note(slotFolder / items[i], "spare: the slot uses " + items.front(),
                  "лежит в запасе: в ячейке надет " + items.front());
  }
}

// One character as the game's start reads its hero, every fault it would
// stop at, and then what the game lets pass.
void CheckCharacter(Report& report, const DataFolder& data, const std::string& name) {
  tk::PictureBudget budget(tk::GamePictureBudget);
  velloran::ReadFaults faults(velloran::ReadFaults::Mode::TakeAll);
  const std::optional<CharacterReading> reading =
      velloran::ReadCharacter(data, name, velloran::ReadAs::Hero, budget, faults);
  for (const velloran::ReadFault& fault : faults.all())
    report.add(fault.file, fault.line, fault.english, fault.russian);
  if (!reading) return;
  CheckRecord(report, *reading);
  const tk::FilePath portrait = reading->folder.file(velloran::PortraitEnding);
  if (reading->portrait) CheckCutShort(report, reading->folder, portrait, Portrait);
  CheckItems(report, *reading, faults.all());
}

}  // namespace

std::string ProblemLine(const Problem& problem) {
  std::string where = problem.file.text();
  if (problem.line > 0) where += ":" + std::to_string(problem.line);
  return where + (problem.note ? ": note: " : ": ") + problem.what;
}

std::vector<std::string> CheckTree(const fs::path& dir) {
  std::vector<std::string> lines;
  // The folder is passed twice: once as the root to read from, which becomes absolute, and once as
  // the form shown, so the lines name files the way the caller wrote the folder.
  for (const Problem& problem : CheckTreeProblems(DataFolder(dir, dir))) lines.push_back(ProblemLine(problem));
  return lines;
}

std::vector<Problem> CheckTreeProblems(const DataFolder& data) {
  Report report;
  const tk::FilePath root = data.characters();
  tk::Folder characters;
  try {
    characters = tk::Folder::open(root);
  } catch (const tk::OpenError&) {
    report.add(root, 0, "no Characters folder", "нет папки Characters");
    return report.problems;
  }
  for (const std::string& name : SortedFolders(characters)) {
    if (auto problem = velloran::CharacterNameProblem(name)) {
      report.add(root / name, 0, *problem, "такое имя нельзя дать персонажу");
      continue;
    }
    CheckCharacter(report, data, name);
  }
  return report.problems;
}

}  // namespace forge
