#include "game/saving.h"

#include <optional>

#include "files/chronicle.h"
#include "files/names.h"
#include "files/paths.h"
#include "names/battle_window.h"
#include "names/start_dialog.h"
#include "toolkit/atomic_write.h"
#include "toolkit/cp1251.h"
#include "toolkit/integer.h"
#include "toolkit/line_appender.h"

namespace velloran {
namespace {

std::string Encoded(std::string_view text, int line) { return EncodeDigits(text, *CharacterLineTable(line)); }

const std::string& HeroName(World& world) { return (*world.Form3)[StartDialog::Edit1].text(); }

}  // namespace

CharacterRecord BuildSheetRecord(const CharacterSheet& sheet, const EquipmentBonus& bonus, std::string_view name,
                                 std::string_view line1) {
  CharacterRecord r;
  r[0] = std::string(line1);
  r[1] = std::string(name);
  r[2] = Encoded(sheet.text(Field::Gold), 3);
  // The current values are saved without the equipment's totals.
  const struct {
    tk::Name current;
    tk::Name maximum;
    std::int32_t bonus;
    int line;
  } values[] = {{Field::Health, Field::MaxHealth, bonus.Health, 4},
                {Field::Mana, Field::MaxMana, bonus.Mana, 6},
                {Field::Streight, Field::MaxStreight, bonus.Streight, 8},
                {Field::Dexterity, Field::MaxDexterity, bonus.Dexterity, 10},
                {Field::Intellegence, Field::MaxIntellegence, bonus.Intellegence, 12},
                {Field::Wisdom, Field::MaxWisdom, bonus.Wisdom, 14}};
  for (const auto& v : values) {
    r[static_cast<std::size_t>(v.line - 1)] = Encoded(tk::fromInt(tk::sub(sheet.get(v.current), v.bonus)), v.line);
    r[static_cast<std::size_t>(v.line)] = Encoded(sheet.text(v.maximum), v.line + 1);
  }
  r[15] = Encoded(sheet.text(Field::Now), 16);
  r[16] = Encoded(sheet.text(Field::Next), 17);
  return r;
}

CharacterRecord BuildHeroRecord(World& world, std::string_view line1) {
  CharacterRecord r =
      BuildSheetRecord(world.hero(), world.HeroBonus, (*world.Form1)[BattleWindow::Label1].text(), line1);
  r[17] = Encoded(tk::fromInt(world.HealPotions), HealReserveLine);
  r[18] = Encoded(tk::fromInt(world.ManaPotions), ManaReserveLine);
  return r;
}

void EarlySave(World& world) {
  if (!world.startSequenceHidesDialog) return;
  const std::string& name = HeroName(world);
  if (name.empty() || (*world.Form3)[StartDialog::Edit2].text().empty()) return;
  std::int32_t index = world.app.random.next(static_cast<std::int32_t>(NoiseCodes.size()));
  if (index < 0 || index >= static_cast<std::int32_t>(NoiseCodes.size())) index = 0;
  const std::string bytes = RecordBytes(BuildHeroRecord(world, NoiseCodes[static_cast<std::size_t>(index)]));
  tk::writeFileAtomically(CharacterFile(world.data, name, RecordEnding), bytes);
}

void BattleEndSave(World& world) {
  const std::string& name = HeroName(world);
  CheckCharacterName(name);
  const tk::DateTime now = world.app.clock.now();
  // Everything that can fail is built first, so a failure writes nothing.
  const std::string record = RecordBytes(BuildHeroRecord(world, StampLine(now)));
  WriteBattleEnd(world.data, name, record, (*world.Form1)[BattleWindow::Memo2].text(), now);
}

void WriteBattleEnd(const DataFolder& data, const std::string& name, const std::string& record,
                    const std::string& chronicleText, const tk::DateTime& now) {
  const tk::FilePath recordPath = CharacterFile(data, name, RecordEnding);
  std::optional<tk::LineAppender> chronicle;
  std::string battle;
  if (!IsTemplateName(name) && !chronicleText.empty()) {
    chronicle.emplace(CharacterFile(data, name, ChronicleEnding));
    // A mark in the chronicle's own line form begins each battle, so that a
    // reader can tell where one ends even when it was left undecided.
    battle = tk::utf8ToCp1251(EncodeChronicleLine(BattleMarkText(now)) + chronicleText);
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
