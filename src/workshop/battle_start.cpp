#include "workshop/battle_start.h"

#include <unistd.h>

#include <cstdlib>

#include "app/game.h"
#include "app/start_sequence.h"
#include "files/character_paths.h"
#include "files/data_folder.h"
#include "files/equipment.h"
#include "sheet/preparation.h"
#include "toolkit/error.h"
#include "toolkit/services.h"
#include "toolkit/text.h"
#include "ui/battle_window.h"

namespace workshop {
namespace {

// A preview shows no boxes: the first error is the answer.
class SilentMessages : public tk::MessageService {
 public:
  void message(const std::string&, const std::string&) override {}
  void error(const std::string&, const std::string&) override {}
  bool question(const std::string&, const std::string&) override { return false; }
};

// The whole game on the headless toolkit, as velloran-script runs it.
struct HeadlessGame {
  SilentMessages messages;
  tk::FixedClock clock;
  tk::LinearRandom random{1};
  tk::Application app{messages, clock, random};
  std::unique_ptr<velloran::World> world = velloran::createGame(app);
};

// The game's paths are relative to the data folder it plays in.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() {
    std::error_code ec;
    fs::current_path(old_, ec);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path old_;
};

const char* const SheetFields[] = {"Health",          "Mana",      "Streight", "Dexterity",   "Intellegence",
                                   "Wisdom",          "MaxHealth", "MaxMana",  "MaxStreight", "MaxDexterity",
                                   "MaxIntellegence", "MaxWisdom", "Defence",  "MinAt",       "MaxAt",
                                   "Resist",          "Now",       "Next",     "Gold"};

BattleStart Run(const fs::path& data, const std::string& name) {
  HeadlessGame game;
  velloran::World& world = *game.world;
  tk::Form& battle = *world.Form1;
  BattleStart start;
  try {
    const InFolder inside(data);
    // The start dialog's names stay empty, so its early save does nothing.
    velloran::ResetEquipment(world);
    velloran::LoadCharacter(world, battle["Image1"], battle["Label1"], world.hero(), name);
    velloran::EquipSide(world, world.hero(), name);
    velloran::PrepareSide(world.hero(), battle["HeroAP"]);
    velloran::UnlockActions(world);
  } catch (const std::exception& e) {
    start.error = e.what();
  }
  for (const char* field : SheetFields) start.sheet[field] = world.hero().text(field);
  start.actionPoints = battle["HeroAP"].text();
  start.totals = world.HeroBonus;
  start.twoHanded = world.TwoHanded;
  start.hasBow = world.HeroHasBow;
  start.healPotions = world.HealPotions;
  start.manaPotions = world.ManaPotions;
  for (std::size_t i = 0; i < velloran::EquipmentSlots.size(); ++i)
    start.hints[i] = (*world.Form2)[velloran::EquipmentSlots[i].picture].hint();
  if (start.error.empty())
    for (const std::string& button : velloran::HeroButtons())
      if (battle[button].visible()) start.actions.push_back(battle[button].hint());
  return start;
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

// Copies the regular files of a folder tree; links stay behind.
void CopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    const fs::path target = to / entry.path().filename();
    const fs::file_status status = fs::symlink_status(entry.path(), ec);
    if (fs::is_directory(status))
      CopyTree(entry.path(), target);
    else if (IsRegularFile(entry.path()))
      tk::writeFileAtomically(
          target, tk::readFileBytes(entry.path(), "Cannot open file \"" + tk::displayPath(entry.path()) + "\""));
  }
}

class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "velloran-workshop-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw tk::Error("Cannot create a scratch folder for the preview");
    path_ = pattern;
  }
  ~ScratchFolder() {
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

const std::string& BattleStart::field(std::string_view name) const {
  static const std::string none;
  const auto it = sheet.find(name);
  return it == sheet.end() ? none : it->second;
}

BattleStart PreviewBattleStart(const fs::path& data, const std::string& name) { return Run(data, name); }

BattleStart PreviewBattleStart(const fs::path& data, const std::string& name, const FileOverrides& overrides) {
  ScratchFolder scratch;
  const fs::path copy = scratch.path() / "Characters" / name;
  try {
    const fs::path folder = velloran::CharacterFolder(name, velloran::CharactersFolderIn(data));
    std::error_code ec;
    fs::create_directories(copy);
    // Only what loading reads: the chronicle beside them may be huge.
    if (fs::is_directory(folder, ec)) {
      const std::string spelled = folder.filename().string();
      for (const char* ending : {".hed", ".JPG"}) {
        const fs::path file = tk::resolveCase(folder / (spelled + ending));
        if (IsRegularFile(file))
          tk::writeFileAtomically(copy / file.filename(),
                                  tk::readFileBytes(file, "Cannot open file \"" + tk::displayPath(file) + "\""));
      }
      const fs::path equipment = tk::resolveCase(folder / "Equipement");
      if (fs::is_directory(fs::symlink_status(equipment, ec))) CopyTree(equipment, copy / equipment.filename());
    }
    for (const auto& [path, bytes] : overrides) {
      const fs::path target = tk::resolveCase(copy / path);
      if (bytes.empty()) {
        fs::remove(target, ec);
        continue;
      }
      fs::create_directories(target.parent_path());
      tk::writeFileAtomically(target, bytes);
    }
  } catch (const std::exception& e) {
    BattleStart failed;
    failed.error = e.what();
    return failed;
  }
  return Run(scratch.path(), name);
}

std::pair<int, int> SheetPictureSize(const std::string& control) {
  static const HeadlessGame game;
  const tk::Control& picture = (*game.world->Form2)[control];
  return {picture.width(), picture.height()};
}

}  // namespace workshop
