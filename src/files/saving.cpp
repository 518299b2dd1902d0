#include "files/saving.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "files/character_name.h"
#include "files/character_paths.h"
#include "files/chronicle.h"
#include "files/digit_tables.h"
#include "sheet/world.h"
#include "toolkit/error.h"
#include "toolkit/integer.h"
#include "toolkit/text.h"

namespace velloran {
namespace {

std::string Encoded(std::string_view text, int line) { return EncodeDigits(text, *CharacterLineTable(line)); }

std::string Digits(int v, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, v);
  return buffer;
}

const std::string& HeroName(World& world) { return (*world.Form3)["Edit1"].text(); }

}  // namespace

CharacterRecord BuildHeroRecord(World& world, std::string_view line1) {
  const CharacterSheet& hero = world.hero();
  const EquipmentBonus& bonus = world.HeroBonus;
  CharacterRecord r;
  r[0] = std::string(line1);
  r[1] = (*world.Form1)["Label1"].text();
  r[2] = Encoded(hero.text("Gold"), 3);
  const struct {
    const char* current;
    const char* maximum;
    std::int32_t bonus;
    int line;
  } values[] = {{"Health", "MaxHealth", bonus.Health, 4},
                {"Mana", "MaxMana", bonus.Mana, 6},
                {"Streight", "MaxStreight", bonus.Streight, 8},
                {"Dexterity", "MaxDexterity", bonus.Dexterity, 10},
                {"Intellegence", "MaxIntellegence", bonus.Intellegence, 12},
                {"Wisdom", "MaxWisdom", bonus.Wisdom, 14}};
  for (const auto& v : values) {
    r[v.line - 1] = Encoded(tk::fromInt(tk::sub(hero.get(v.current), v.bonus)), v.line);
    r[v.line] = Encoded(hero.text(v.maximum), v.line + 1);
  }
  r[15] = Encoded(hero.text("Now"), 16);
  r[16] = Encoded(hero.text("Next"), 17);
  r[17] = Encoded(tk::fromInt(world.HealPotions), 18);
  r[18] = Encoded(tk::fromInt(world.ManaPotions), 19);
  return r;
}

std::string RecordBytes(const CharacterRecord& record) {
  std::string text;
  for (const std::string& line : record) text += line + "\r\n";
  return tk::utf8ToCp1251(text);
}

std::string StampLine(World& world) {
  const tk::DateTime t = world.app.clock.now();
  const std::string stamp = Digits(t.day, 2) + "." + Digits(t.month, 2) + "." + Digits(t.year, 4) + "?}" +
                            Digits(t.hour, 2) + ":" + Digits(t.minute, 2) + ":" + Digits(t.second, 2);
  return EncodeDigits(stamp, StampDigits);
}

bool IsTemplateName(std::string_view name) {
  return name == "Воин" || name == "Лучник" || name == "Маг" || name == "Монах";
}

void EarlySave(World& world) {
  if (!world.startSequenceHidesDialog) return;
  const std::string& name = HeroName(world);
  if (name.empty() || (*world.Form3)["Edit2"].text().empty()) return;
  std::int32_t index = world.app.random.next(static_cast<std::int32_t>(NoiseCodes.size()));
  if (index < 0 || index >= static_cast<std::int32_t>(NoiseCodes.size())) index = 0;
  const std::string bytes = RecordBytes(BuildHeroRecord(world, NoiseCodes[static_cast<std::size_t>(index)]));
  tk::writeFileAtomically(CharacterFile(name, ".hed"), bytes);
}

void BattleEndSave(World& world) {
  const std::string& name = HeroName(world);
  CheckCharacterName(name);
  // Everything that can fail is built first, so a failure writes nothing.
  const std::string record = RecordBytes(BuildHeroRecord(world, StampLine(world)));
  const std::filesystem::path recordPath = CharacterFile(name, ".hed");
  const std::string& memo = (*world.Form1)["Memo2"].text();
  std::optional<tk::LineAppender> chronicle;
  std::string battle;
  if (!IsTemplateName(name) && !memo.empty()) {
    chronicle.emplace(CharacterFile(name, ".chr"));
    // A mark in the chronicle's own line form begins each battle, so that a
    // reader can tell where one ends even when it was left undecided.
    battle = tk::utf8ToCp1251(EncodeChronicleLine(BattleMarkText(world.app.clock.now())) + memo);
  }
  // The battle first, taken back should the record then fail: a failed save
  // leaves both files as they were, so leaving without saving loses nothing
  // that was there, and saving again appends the battle once.
  if (chronicle) chronicle->append(battle);
  try {
    tk::writeFileAtomically(recordPath, record);
  } catch (...) {
    if (chronicle) chronicle->takeBack();
    throw;
  }
}

}  // namespace velloran
