#include "workshop/items.h"

#include <algorithm>

#include "files/character_paths.h"
#include "files/data_folder.h"
#include "files/hero_lock.h"
#include "forge/format_limits.h"
#include "toolkit/error.h"
#include "toolkit/integer.h"
#include "toolkit/text.h"
#include "workshop/battle_start.h"
#include "workshop/characters.h"
#include "workshop/names.h"

namespace workshop {
namespace {

constexpr std::string_view ItemEnding = ".wep";

bool IsItemFileName(const std::string& name) {
  return name.size() > ItemEnding.size() && tk::foldCase(name.substr(name.size() - ItemEnding.size())) == ItemEnding;
}

std::string ReadBytes(const fs::path& file) {
  return tk::readFileBytes(file, "Cannot open file \"" + tk::displayPath(file) + "\"");
}

}  // namespace

fs::path SlotFolder(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot) {
  return velloran::EquipmentFolder(character, slot.folder, velloran::CharactersFolderIn(data));
}

std::string_view SlotTitle(const velloran::EquipmentSlot& slot) {
  const std::string_view f = slot.folder;
  if (f == "RightArm") return "Правая рука";
  if (f == "LeftArm") return "Левая рука";
  if (f == "Head") return "Голова";
  if (f == "Body") return "Тело";
  if (f == "Foot") return "Ноги";
  if (f == "Ring") return "Кольцо";
  return "Талисман";
}

std::string_view KindTitle(char kind) { return velloran::KindWord(static_cast<unsigned char>(kind)); }

std::pair<int, int> SlotFrameSize(const velloran::EquipmentSlot& slot) {
  return SheetPictureSize(std::string(slot.picture));
}

std::vector<SlotView> ReadEquipment(const fs::path& data, const std::string& character) {
  std::vector<SlotView> slots;
  for (const velloran::EquipmentSlot& slot : velloran::EquipmentSlots) {
    const auto [width, height] = SlotFrameSize(slot);
    SlotView view{&slot, SlotTitle(slot), width, height, SlotFolder(data, character, slot), {}};
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(view.folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (IsItemFileName(name) && !entry.is_directory(ec)) names.push_back(name);
    }
    // The game takes the first name in this same order.
    std::sort(names.begin(), names.end());
    for (const std::string& fileName : names) {
      ItemEntry item;
      item.name = fileName.substr(0, fileName.size() - ItemEnding.size());
      item.file = view.folder / fileName;
      item.picture = tk::resolveCase(view.folder / (item.name + ".jpg"));
      item.equipped = view.items.empty();
      try {
        const std::vector<std::string> lines = tk::splitLines(ReadBytes(item.file));
        item.reading = velloran::ReadItemLines(lines.empty() ? "" : lines[0], lines.size() < 2 ? "" : lines[1]);
        item.fits = item.reading.kind != 0 && slot.kinds.find(item.reading.kind) != std::u32string_view::npos;
      } catch (const std::exception& e) {
        item.problem = e.what();
      }
      view.items.push_back(std::move(item));
    }
    slots.push_back(std::move(view));
  }
  return slots;
}

velloran::ItemValues ValuesOf(const velloran::ItemReading& r) {
  velloran::ItemValues v;
  v.kind = r.kind > 0 && r.kind < 128 ? static_cast<char>(r.kind) : 'o';
  auto keep = [](std::string& to, const std::string& from) {
    if (!from.empty()) to = from;
  };
  keep(v.minAt, r.minAt);
  keep(v.maxAt, r.maxAt);
  keep(v.defence, r.defence);
  keep(v.health, r.health);
  keep(v.mana, r.mana);
  keep(v.streight, r.streight);
  keep(v.dexterity, r.dexterity);
  keep(v.intellegence, r.intellegence);
  keep(v.wisdom, r.wisdom);
  return v;
}

std::optional<std::string> ItemProblem(const velloran::EquipmentSlot& slot, const velloran::ItemValues& item) {
  if (slot.kinds.find(static_cast<unsigned char>(item.kind)) == std::u32string_view::npos)
    return "Вид «" + std::string(KindTitle(item.kind)) + "» не подходит к ячейке «" + std::string(SlotTitle(slot)) +
           "»: игра пропустит такой предмет.";
  const std::string range = "от 0 до " + std::to_string(forge::ItemValueMax);
  struct Checked {
    const std::string& text;
    const char* name;
  };
  std::vector<Checked> checked;
  if (velloran::IsWeaponKind(static_cast<unsigned char>(item.kind))) {
    checked.push_back({item.minAt, "наименьшая атака"});
    checked.push_back({item.maxAt, "наибольшая атака"});
  } else {
    checked.push_back({item.defence, "защита"});
  }
  checked.push_back({item.health, "Е.Ж."});
  checked.push_back({item.mana, "Е.М."});
  checked.push_back({item.streight, "сила"});
  checked.push_back({item.dexterity, "ловкость"});
  checked.push_back({item.intellegence, "интеллект"});
  checked.push_back({item.wisdom, "мудрость"});
  for (const Checked& c : checked)
    if (!forge::IsItemValue(c.text))
      return std::string("Поле «") + c.name + "»: нужно число " + range + " (в файле предмета не больше " +
             std::to_string(forge::ItemValueDigits) + " цифр, без знака).";
  const std::size_t leading = forge::LeadingBonusLength(item);
  if (leading > forge::LeadingBonusDigits) {
    return "Прибавки Е.Ж., Е.М., мудрость, интеллект и ловкость вместе занимают " + std::to_string(leading) +
           " цифр, а строка прибавок вмещает " + std::to_string(forge::LeadingBonusDigits) +
           ": игра ищет метки только в первых " + std::to_string(forge::ItemTagPositions) +
           " знаках строки, и метка силы оказалась бы дальше. Уменьшите эти прибавки (лишние нули тоже цифры).";
  }
  return std::nullopt;
}

std::optional<std::string> ItemWarning(const velloran::ItemValues& item) {
  if (!velloran::IsWeaponKind(static_cast<unsigned char>(item.kind))) return std::nullopt;
  std::int32_t low = 0, high = 0;
  if (!tk::tryToInt(item.minAt, low) || !tk::tryToInt(item.maxAt, high) || low <= high) return std::nullopt;
  return "Наименьшая атака " + item.minAt + " больше наибольшей " + item.maxAt +
         ". Игра примет такой предмет как есть, но удары будут слабее наименьшей атаки.";
}

std::string ItemFileBytes(const velloran::EquipmentSlot& slot, const velloran::ItemValues& item) {
  if (auto problem = ItemProblem(slot, item)) throw tk::Error(*problem);
  const auto lines = velloran::EncodeItemLines(item);
  return lines[0] + "\r\n" + lines[1] + "\r\n";
}

void SaveItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
              const ItemChange& change) {
  const fs::path folder = SlotFolder(data, character, slot);
  const bool renamed = !change.previousName.empty() && change.previousName != change.name;
  if (change.previousName.empty() || renamed)
    if (auto problem = NewItemNameProblem(folder, change.name, change.previousName)) throw tk::Error(*problem);
  const std::string bytes = ItemFileBytes(slot, change.values);
  std::string picture = change.pictureJpeg;
  const fs::path oldPicture = tk::resolveCase(folder / (change.previousName + ".jpg"));
  if (picture.empty()) {
    if (change.previousName.empty()) throw tk::Error("У нового предмета должна быть картинка.");
    picture = ReadBytes(oldPicture);
  }
  if (auto refusal = WriteRefusal(data, character)) throw tk::Error(*refusal);
  const velloran::HeroLock lock = velloran::LockHero(character, velloran::CharactersFolderIn(data));
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw tk::Error("Cannot create folder \"" + tk::displayPath(folder) + "\". " + ec.message());
  // The picture first: an item file without its picture would stop the game's start.
  tk::writeFileAtomically(folder / (change.name + ".jpg"), picture);
  tk::writeFileAtomically(folder / (change.name + ".wep"), bytes);
  if (renamed) {
    const fs::path oldFile = tk::resolveCase(folder / (change.previousName + ".wep"));
    fs::remove(oldFile, ec);
    if (oldPicture != folder / (change.name + ".jpg")) fs::remove(oldPicture, ec);
  }
}

void DeleteItem(const fs::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
                const std::string& name) {
  const fs::path folder = SlotFolder(data, character, slot);
  const fs::path file = tk::resolveCase(folder / (name + ".wep"));
  const fs::path picture = tk::resolveCase(folder / (name + ".jpg"));
  if (auto refusal = WriteRefusal(data, character)) throw tk::Error(*refusal);
  const velloran::HeroLock lock = velloran::LockHero(character, velloran::CharactersFolderIn(data));
  const fs::path place = data / ".deleted" / character / "Equipement" / std::string(slot.folder);
  std::error_code ec;
  fs::create_directories(place, ec);
  // The item and its picture keep one name there, so they still belong together.
  std::string kept = name;
  auto taken = [&](const std::string& n) {
    return fs::exists(fs::symlink_status(place / (n + ".wep"), ec)) ||
           fs::exists(fs::symlink_status(place / (n + ".jpg"), ec));
  };
  for (int n = 2; taken(kept); ++n) kept = name + " (" + std::to_string(n) + ")";
  for (const auto& [from, ending] : {std::pair{file, ".wep"}, std::pair{picture, ".jpg"}}) {
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, place / (kept + ending), ec);
    if (ec) throw tk::Error("Cannot move file \"" + tk::displayPath(from) + "\". " + ec.message());
  }
}

}  // namespace workshop
