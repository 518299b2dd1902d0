// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/saving.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>

#include "files/chronicle.h"
#include "files/names.h"
#include "names/battle_window_names.h"
#include "names/start_dialog_names.h"
#include "toolkit/atomic_write.h"
#include "toolkit/cp1251.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"
#include "toolkit/line_appender.h"

namespace velloran {
namespace {

std::string Encoded(std::string_view text, int line) { return EncodeDigits(text, *CharacterLineTable(line)); }

const std::string& HeroName(World& world) { return (*world.Form3)[StartDialog::Edit1].text(); }

// The folder the start opened for this hero, or, without one, opened now.
const OpenCharacter& HeroFolder(World& world, const std::string& name) {
  if (!world.heroFolder || !world.heroFolder->exists() || world.heroFolder->name() != name)
    world.heroFolder.emplace(OpenCharacter::Open(world.data, name));
  return *world.heroFolder;
}

// A lost battle is not the hero's end: the health saved is the value's size.
std::int32_t SavedHealth(std::int32_t health, std::int32_t withoutEquipment) {
  if (health > 0) return withoutEquipment;
  const std::int64_t size = std::llabs(std::int64_t{withoutEquipment});
  if (size < 1) return 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
}

// Where the battles the record holds end in the chronicle the save appends to:
// as the start found it, or, for a chronicle the start did not see (or one
// changed since), as the record on disk says now.
std::uint64_t SavedLength(const std::optional<HeroChronicle>& known, const OpenCharacter& hero,
                          const tk::LineAppender& chronicle) {
  if (!chronicle.fd()) return 0;
  const HeroChronicle now = ChronicleIdentity(chronicle.fd().get());
  if (known && known->exists && known->device == now.device && known->inode == now.inode && known->size == now.size)
    return known->saved;
  CharacterRecord raw;
  try {
    tk::InputFile record = hero.read(hero.file(RecordEnding));
    raw = CharacterLinesFromRaw(tk::readFirstLines(record, RecordLineCount));
  } catch (const tk::OpenError&) {
    // no record: only a torn line can go
  }
  const tk::FilePath file = hero.file(ChronicleEnding);
  tk::InputFile read(hero.folder(file), file.filename(), file);
  return SavedChronicleLength(read, raw);
}

}  // namespace

CharacterRecord BuildSheetRecord(const CharacterSheet& sheet, const EquipmentBonus& bonus, std::string_view name,
                                 std::string_view line1) {
  CharacterRecord r;
  r[0] = std::string(line1);
  r[1] = std::string(name);
  for (int line = FirstValueLine; line <= LastSheetLine; ++line) {
    const tk::Name field = RecordLineAt(line).field;
    std::string text = sheet.text(field);
    // A current value the equipment adds to is saved without the equipment's total.
    if (const std::int32_t* total = bonus.of(field)) {
      const std::int32_t current = sheet.get(field);
      std::int32_t saved = tk::sub(current, *total);
      if (field == Field::Health) saved = SavedHealth(current, saved);
      text = tk::fromInt(saved);
    }
    r[static_cast<std::size_t>(line - 1)] = Encoded(text, line);
  }
  return r;
}

CharacterRecord BuildHeroRecord(World& world, std::string_view line1) {
  CharacterRecord r =
      BuildSheetRecord(world.hero(), world.HeroBonus, (*world.Form1)[BattleWindow::Label1].text(), line1);
  r[HealReserveLine - 1] = Encoded(tk::fromInt(world.HealPotions), HealReserveLine);
  r[ManaReserveLine - 1] = Encoded(tk::fromInt(world.ManaPotions), ManaReserveLine);
  return r;
}

CharacterRecord EarlySaveRecord(const CharacterRecord& raw, std::string_view name, std::string_view noise,
                                bool keepStamp) {
  const CharacterRecord decoded = DecodedCharacterLines(raw);
  CharacterRecord r;
  r[0] = keepStamp ? raw[0] : std::string(noise);
  r[1] = std::string(name);
  for (int line = FirstValueLine; line <= static_cast<int>(RecordLineCount); ++line)
    r[static_cast<std::size_t>(line - 1)] = Encoded(decoded[static_cast<std::size_t>(line - 1)], line);
  return r;
}

void EarlySave(World& world, const OpenCharacter& hero, const CharacterRecord& raw, const HeroChronicle& chronicle) {
  // Drawn whether or not line 1 keeps the stamp, so the battle's draws are the same either way.
  std::int32_t index = world.app.random.next(static_cast<std::int32_t>(NoiseCodes.size()));
  if (index < 0 || index >= static_cast<std::int32_t>(NoiseCodes.size())) index = 0;
  const std::string bytes =
      RecordBytes(EarlySaveRecord(raw, hero.name(), NoiseCodes[static_cast<std::size_t>(index)], chronicle.stampAlone));
  const tk::FilePath file = hero.file(RecordEnding);
  tk::writeFileAtomically(hero.folder(file), file.filename(), bytes);
}

void RemoveSaveLeftovers(const OpenCharacter& hero) {
  for (std::string_view ending : {RecordEnding, ChronicleEnding}) {
    const tk::FilePath file = hero.file(ending);
    tk::removeLeftTemporaries(hero.folder(file), file.filename());
  }
}

namespace {

// The battle-end save's writing into a character's folder opened before: the
// battle after its mark, then the record, the commit point. `known` is what
// the start found of the chronicle, if it looked; it is brought up to date.
void WriteBattle(const OpenCharacter& character, const CharacterRecord& lines, const std::string& chronicleText,
                 const tk::DateTime& now, const std::string& opponent, std::optional<HeroChronicle>& known) {
  const std::string& name = character.name();
  const std::string record = RecordBytes(lines);
  const tk::FilePath recordPath = character.file(RecordEnding);
  const tk::Folder& folder = character.folder(recordPath);
  std::optional<tk::LineAppender> chronicle;
  if (!IsTemplateName(name)) {
    // The mark even of a battle that recorded no line: the record then vouches
    // for a mark of its own, never for an older battle it cannot match.
    const BattleMark mark{now, RecordValuesMark(lines), lines[1], opponent};
    const std::string battle = tk::utf8ToCp1251(EncodeBattleMark(mark) + chronicleText);
    const tk::FilePath file = character.file(ChronicleEnding);
    try {
      chronicle.emplace(folder, file.filename());
    } catch (const tk::OpenError& e) {
      // No link is followed; one made during the battle is named as the start would name it.
      if (e.code() != ELOOP) throw;
      InsideCharacter(character.data(), name, file);
      RefuseLinkedChronicle(file);
    }
    // What an earlier save left that its record never got goes first, and a
    // chronicle with another name (a backup made with cp -al) becomes a file
    // of its own, so the other name keeps its bytes.
    chronicle->keepOnly(SavedLength(known, character, *chronicle));
    // The battle before the record, taken back should the record then fail: a
    // failed save leaves the chronicle as it found it, and saving again appends
    // the battle once. A kill between the two leaves a battle whose mark the
    // record on disk does not match, which the next save cuts.
    chronicle->append(battle);
  }
  try {
    tk::writeFileAtomically(folder, recordPath.filename(), record);
  } catch (...) {
    if (chronicle) chronicle->takeBack();
    throw;
  }
  if (chronicle && chronicle->fd()) known = ChronicleIdentity(chronicle->fd().get());
}

}  // namespace

void BattleEndSave(World& world) {
  const std::string& name = HeroName(world);
  CheckCharacterName(name);
  // Everything that can fail is built first, so a failure writes nothing. One
  // moment stamps the record and marks the battle.
  const tk::DateTime now = world.app.clock.now();
  const CharacterRecord lines = BuildHeroRecord(world, StampLine(now));
  WriteBattle(HeroFolder(world, name), lines, (*world.Form1)[BattleWindow::Memo2].text(), now,
              (*world.Form1)[BattleWindow::Label2].text(), world.heroChronicle);
}

void WriteBattleEnd(const DataFolder& data, const std::string& name, const std::string& record,
                    const std::string& chronicleText, const tk::DateTime& now, const std::string& opponent) {
  std::optional<HeroChronicle> unseen;
  WriteBattle(OpenCharacter::Open(data, name), CharacterLinesFromBytes(record), chronicleText, now, opponent, unseen);
}

}  // namespace velloran
