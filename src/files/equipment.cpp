/*
 * Puts the items found in a character's slot folders onto that side's sheet, one slot per step of
 * the start sequence. EquipSlot looks up the slot, takes the folder's first item file, has it read
 * and, when the slot accepts its kind, passes its values both to the sheet fields and to the bonus
 * totals, which ApplyItem also spells out in the picture's hint. Totals and flags pile up from
 * slot to slot, so ResetEquipment has to run before the slots are applied again. A slot step that
 * succeeds ends by replacing the start dialog with the battle window.
 */
#include "files/equipment.h"

#include <algorithm>
#include <vector>

#include "files/character_paths.h"
#include "files/code_points.h"
#include "sheet/world.h"
#include "toolkit/error.h"
#include "toolkit/integer.h"
#include "toolkit/text.h"

namespace velloran {

const std::array<EquipmentSlot, 7> EquipmentSlots{{{"RightArm", "Image4", U"otw"},
                                                   {"LeftArm", "Image5", U"q"},
                                                   {"Head", "Image2", U"h"},
                                                   {"Body", "Image3", U"a"},
                                                   {"Foot", "Image6", U"b"},
                                                   {"Ring", "Image7", U"r"},
                                                   {"Talisman", "Image8", U"z"}}};

// Matches the folder text exactly, letter case included. The pointer leads into the constant
// table, so the caller must not free it.
const EquipmentSlot* FindEquipmentSlot(std::string_view folder) {
  for (const EquipmentSlot& slot : EquipmentSlots)
    if (slot.folder == folder) return &slot;
  return nullptr;
}

namespace {

constexpr std::string_view ItemEnding = ".wep";
constexpr char CarriageReturn = '\r';

// The size test comes first so that the subtraction cannot wrap; it also refuses a bare ".wep".
// "Sword.WEP" passes.
bool IsItemName(const std::string& name) {
  // Data made on case-insensitive systems may spell the ending in capitals.
  return name.size() > ItemEnding.size() && tk::foldCase(name.substr(name.size() - ItemEnding.size())) == ItemEnding;
}

}  // namespace

std::optional<std::filesystem::path> FirstItemFile(const std::filesystem::path& folder) {
  std::error_code ec;
  // A missing folder counts as an empty slot, not as an error.
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (IsItemName(name) && !entry.is_directory(ec)) names.push_back(name);
  }
  if (names.empty()) return std::nullopt;
  // Directory iteration has no fixed order, so the smallest name is picked to get the same item
  // each time. The comparison is by bytes: "B.wep" comes before "a.wep".
  return folder / *std::min_element(names.begin(), names.end());
}

void ResetEquipment(World& world) {
  world.HeroBonus = {};
  world.MonsterBonus = {};
  world.TwoHanded = false;
  world.HeroHasBow = false;
  world.MonsterHasBow = false;
}

void SwitchToBattleWindow(World& world) {
  world.Form1->show();
  // The flag tells the start dialog's hide handler that this hide is the one
  // that saves; it must not outlive the call, whatever the save does.
  struct Reset {
    bool& flag;
    // Also runs when hide() throws, because the guard is built before the flag is raised.
    ~Reset() { flag = false; }
  } reset{world.startSequenceHidesDialog};
  world.startSequenceHidesDialog = true;
  world.Form3->hide();
}

void ApplyItem(tk::Control& picture, const CharacterSheet& sheet, char32_t kind, const std::string& minAt,
               const std::string& maxAt, const std::string& health, const std::string& mana,
               const std::string& streight, const std::string& dexterity, const std::string& intellegence,
               const std::string& wisdom, const std::string& defence) {
  EquipmentBonus& totals = sheet.bonus();
  std::string hint = picture.hint();
  if (IsWeaponKind(kind)) {
    hint += CarriageReturn;
    hint += "Атака " + minAt + "-" + maxAt;
    picture.setHint(hint);
    totals.MinAt = tk::add(totals.MinAt, tk::toInt(minAt));
    totals.MaxAt = tk::add(totals.MaxAt, tk::toInt(maxAt));
  } else {
    hint += CarriageReturn;
    hint += "Защита " + defence;
    picture.setHint(hint);
    totals.Defence = tk::add(totals.Defence, tk::toInt(defence));
  }
  const struct {
    const std::string& text;
    std::int32_t& total;
    const char* suffix;
  } bonuses[] = {{health, totals.Health, " ЕЖ"},
                 {mana, totals.Mana, " ЕМ"},
                 {streight, totals.Streight, " Сила"},
                 {dexterity, totals.Dexterity, " Ловкость"},
                 {intellegence, totals.Intellegence, " Интеллект"},
                 {wisdom, totals.Wisdom, " Мудрость"}};
  for (const auto& bonus : bonuses) {
    // Just the exact text "0" is passed over. An empty text goes on to toInt and fails there,
    // while the hint keeps the lines set before it. Health "5" adds 5 and the line "+ 5 ЕЖ".
    if (bonus.text == "0") continue;
    bonus.total = tk::add(bonus.total, tk::toInt(bonus.text));
    hint += CarriageReturn;
    hint += "+ " + bonus.text + bonus.suffix;
    picture.setHint(hint);
  }
}

namespace {

// Expects a name that passed IsItemName, since it cuts the last four characters whatever they are.
std::string ItemName(const std::filesystem::path& file) {
  const std::string fileName = file.filename().string();
  return fileName.substr(0, fileName.size() - ItemEnding.size());
}

std::filesystem::path ItemPicture(std::string_view name, const std::filesystem::path& file) {
  return InsideCharacter(name, file.parent_path() / (ItemName(file) + ".jpg"));
}

// The changes come in steps with no undo: when a later value fails to convert, the bonuses added
// before it stay on the sheet.
void EquipItem(World& world, const CharacterSheet& sheet, std::string_view name, const EquipmentSlot& slot,
               const std::filesystem::path& file, tk::Control& picture) {
  const ItemReading item = ReadItemFile(file);
  // An empty item line (kind 0) or a kind meant for another slot leaves sheet, hint and picture as
  // they were.
  if (item.kind == 0 || slot.kinds.find(item.kind) == std::u32string_view::npos) return;

  for (const ItemReading::Found& bonus : item.bonuses) sheet.add(bonus.field, tk::toInt(bonus.text));

  picture.setHint(ItemName(file) + CarriageReturn + std::string(KindWord(item.kind)));
  ApplyItem(picture, sheet, item.kind, item.minAt, item.maxAt, item.health, item.mana, item.streight, item.dexterity,
            item.intellegence, item.wisdom, item.defence);
  if (IsWeaponKind(item.kind)) {
    // Attack replaces the sheet's texts, while defence below is added up, as several armour slots
    // contribute to it.
    sheet.setText("MinAt", item.minAt);
    sheet.setText("MaxAt", item.maxAt);
    if (item.kind == U't' || item.kind == U'w') world.TwoHanded = true;
    if (item.kind == U'w') (sheet.isHero() ? world.HeroHasBow : world.MonsterHasBow) = true;
  } else {
    sheet.set("Defence", tk::add(sheet.get("Defence"), tk::toInt(item.defence)));
  }
  picture.loadPicture(ItemPicture(name, file));
}

}  // namespace

void EquipSlot(World& world, const CharacterSheet& sheet, std::string_view name, std::string_view slotFolder,
               tk::Control& picture) {
  const EquipmentSlot* slot = FindEquipmentSlot(slotFolder);
  // Thrown before the window switch, so the start dialog stays; an item that fails to apply has
  // the same effect.
  if (!slot) throw tk::Error("Unknown equipment slot \"" + std::string(slotFolder) + "\"");
  if (const auto file = FirstItemFile(EquipmentFolder(name, slot->folder)))
    EquipItem(world, sheet, name, *slot, InsideCharacter(name, *file), picture);
  SwitchToBattleWindow(world);
}

// A missing line is read as empty text. Without a first line the kind is 0 and EquipItem skips the
// item; without a second one the bonus texts stay empty, which ApplyItem cannot convert.
ItemReading ReadItemFile(const std::filesystem::path& file) {
  const std::vector<std::string> lines = tk::readFirstLines(file, 2);
  return ReadItemLines(lines.empty() ? "" : tk::cp1251ToUtf8(lines[0]),
                       lines.size() < 2 ? "" : tk::cp1251ToUtf8(lines[1]));
}

// Looks at the first item file of a slot because EquipSlot takes no other. The resulting picture
// path is dropped: the calls are made for their checks.
void CheckEquipmentPaths(std::string_view name) {
  for (const EquipmentSlot& slot : EquipmentSlots) {
    if (const auto file = FirstItemFile(EquipmentFolder(name, slot.folder)))
      ItemPicture(name, InsideCharacter(name, *file));
  }
}

}  // namespace velloran
