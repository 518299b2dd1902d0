// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/battle_start.h"

#include <stdlib.h>  // mkdtemp

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/game.h"
#include "battle/action_table.h"
#include "files/data_folder.h"
#include "files/paths.h"
#include "game/equipment.h"
#include "game/loading.h"
#include "names/battle_window.h"
#include "sheet/preparation.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/paths.h"
#include "toolkit/services.h"
#include "toolkit/system_reason.h"
#include "ui/battle_window.h"
#include "workshop/errors.h"

namespace workshop {
namespace {

// The whole game on the headless toolkit, as velloran-script runs it, playing
// in the folder it is given.
struct HeadlessGame {
  // Members are built in the order of declaration, and createGame() needs the application, which
  // in turn needs the messages, clock and random source. So world has to stay last; it is then
  // also the first to be destroyed, while the application still exists.
  explicit HeadlessGame(const fs::path& data) : world(velloran::createGame(app, velloran::DataFolder(data))) {}
  tk::SilentMessages messages;  // a preview shows no boxes: the first error is the answer
  tk::FixedClock clock;
  // Every game starts from the same value here and from a fixed clock, so two previews of the same
  // files do not differ by chance.
  tk::LinearRandom random{1};
  tk::Application app{messages, clock, random};
  std::unique_ptr<velloran::World> world;
};

// Plays the start of a battle on a fresh game and copies the results out as plain values, because
// the game and its windows are gone when this returns.
BattleStart Run(const fs::path& data, const std::string& name) {
  namespace W = velloran::BattleWindow;
  HeadlessGame game(data);
  velloran::World& world = *game.world;
  tk::Form& battle = *world.Form1;
  BattleStart start;
  try {
    // The start dialog's names stay empty, so its early save does nothing.
    velloran::ResetEquipment(world);
    // The sheet has to be loaded before it is equipped and prepared. The first step that throws
    // skips the remaining ones, and its message becomes the answer.
    velloran::LoadCharacter(world, battle[W::Image1], battle[W::Label1], world.hero(), name);
    velloran::EquipSide(world, world.hero(), name);
    velloran::PrepareSide(world.hero(), battle[W::HeroAP]);
    velloran::UnlockActions(world);
  } catch (const std::exception& e) {
    start.error = e.what();
  }
  // Read after a failure too, so the caller sees how far the hero got; error tells whether the
  // values are final.
  for (tk::Name field : velloran::Field::SheetValues) start.sheet[field.str()] = world.hero().text(field);
  start.actionPoints = battle[W::HeroAP].text();
  start.totals = world.HeroBonus;
  start.twoHanded = world.TwoHanded;
  start.hasBow = world.HeroHasBow;
  start.healPotions = world.HealPotions;
  start.manaPotions = world.ManaPotions;
  // hints is an array of seven, so EquipmentSlots must not grow past that without it.
  for (std::size_t i = 0; i < velloran::EquipmentSlots.size(); ++i)
    start.hints[i] = (*world.Form2)[velloran::EquipmentSlots[i].picture].hint();
  // Some buttons, such as "Вперед", are visible from the layout on, so after a failed start this
  // list would name actions of a battle that never began. It stays empty instead.
  if (start.error.empty())
    for (tk::Name button : velloran::HeroButtons())
      if (battle[button].visible()) start.actions.push_back(ActionName(battle[button].hint()));
  return start;
}

// symlink_status() looks at the link itself, so a link to a file does not count. A path that is
// missing or cannot be examined gives false, not an exception.
bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

// A scratch copy is thrown away after the preview: a plain write serves, with
// no temporary and no flush to the disk.
void WriteScratch(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One test covers all three steps: a failed open or write leaves the stream in a failed state,
  // which flush() does not clear.
  if (!out.flush()) throw tk::Error("Не удалось записать файл предпросмотра «" + tk::displayPath(file) + "».");
}

// Copies the regular files of a folder tree; links stay behind.
void CopyTree(const tk::FilePath& from, const fs::path& to) {
  fs::create_directories(to);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from.full(), ec)) {
    const std::string name = entry.path().filename().string();
    // Without following links, a link to a folder is neither entered nor copied, so the recursion
    // cannot run in a circle through one.
    const fs::file_status status = fs::symlink_status(entry.path(), ec);
    if (fs::is_directory(status))
      CopyTree(from / name, to / name);
    else if (IsRegularFile(entry.path()))
      WriteScratch(to / name, tk::readFileBytes(from / name));
  }
}

// Owns one freshly made folder from construction to destruction. Copying is forbidden because two
// owners would each remove the same folder.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp() replaces the six X's in place, so the pattern must be a writable string and
    // afterwards holds the real path. An unset or empty TMPDIR means /tmp.
    std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "velloran-workshop-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw tk::Error("Не удалось создать временную папку для предпросмотра: " + tk::systemReason(errno) + ".");
    path_ = pattern;
  }
  ~ScratchFolder() {
    // With an error code a failed removal is passed over; an exception leaving a destructor would
    // end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

// A hint without '(' is taken whole, as find() then returns npos. Names need not be unique:
// "Защита(+ 3 ЕХ)" and "Защита(-4 ЕХ, ...)" both give "Защита".
std::string ActionName(std::string_view hint) {
  // "Атака(-1 ЕХ, Растояние - 1)": the name, then what the action costs.
  std::string name(hint.substr(0, hint.find('(')));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// An unknown name gives a shared empty string, so the reference is valid either way; a found one
// lives as long as this BattleStart.
const std::string& BattleStart::field(std::string_view name) const {
  static const std::string none;
  const auto it = sheet.find(name);
  return it == sheet.end() ? none : it->second;
}

BattleStart PreviewBattleStart(const fs::path& data, const std::string& name) { return Run(data, name); }

BattleStart PreviewBattleStart(const fs::path& data, const std::string& name, const FileOverrides& overrides) {
  // Declared outside the try block so that the folder outlasts it and is still there for Run()
  // below, yet created inside it so that a failure becomes an answer.
  std::optional<ScratchFolder> scratch;
  try {
    scratch.emplace();
    const fs::path copy = scratch->path() / "Characters" / name;
    const tk::FilePath folder = velloran::CharacterFolder(velloran::DataFolder(data), name);
    std::error_code ec;
    // Made even if the hero has no saved folder, so a hero known from overrides alone can be
    // previewed.
    fs::create_directories(copy);
    // Only what loading reads: the chronicle beside them may be huge.
    if (fs::is_directory(folder.full(), ec)) {
      const std::string spelled = folder.filename().string();
      for (std::string_view ending : {velloran::RecordEnding, velloran::PortraitEnding}) {
        const tk::FilePath file = tk::resolveCase(folder / (spelled + std::string(ending)));
        if (IsRegularFile(file.full())) WriteScratch(copy / file.filename(), tk::readFileBytes(file));
      }
      const tk::FilePath equipment = tk::resolveCase(folder / std::string(velloran::EquipmentFolderName));
      if (fs::is_directory(fs::symlink_status(equipment.full(), ec))) CopyTree(equipment, copy / equipment.filename());
    }
    for (const auto& [path, bytes] : overrides) {
      // Resolved within the copy after the saved files are in it, so an override can meet the file
      // it stands in for.
      const fs::path target = tk::resolveCase(tk::FilePath(copy, {}, path)).full();
      if (bytes.empty()) {
        // The error code lets the removal of a file that was never copied pass quietly.
        fs::remove(target, ec);
        continue;
      }
      // An override may be the first file in its folder, which the copy then lacks.
      fs::create_directories(target.parent_path());
      WriteScratch(target, bytes);
    }
  } catch (const std::exception& e) {
    BattleStart failed;
    failed.error = ReasonOf(e);
    // Tells a preview that could not be set up from a hero the game refuses; Run() is not reached
    // in this case.
    failed.previewFailed = true;
    return failed;
  }
  return Run(scratch->path(), name);
}

}  // namespace workshop
