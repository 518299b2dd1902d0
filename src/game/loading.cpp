// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/loading.h"

#include <cerrno>

#include "files/character_record.h"
#include "game/equipment.h"
#include "names/battle_window.h"
#include "names/sheet_window.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"

namespace velloran {
namespace {

// Turns a character's files into values and shows them, in two separate halves. ReadRecord feeds
// two paths: ReadCharacterLines leaves raw lines in world.CharacterLines for DecodeCharacterLines,
// while ReadRecordAndPortrait decodes them into a CharacterReading, to which ReadCharacter adds
// the slots. LoadCharacter then copies such a reading into the world and the controls, so a file
// error comes before any control changes.
CharacterRecord ReadRecord(const OpenCharacter& folder) {
  try {
    tk::InputFile file = folder.read(folder.file(RecordEnding));
    return CharacterLinesFromRaw(tk::readFirstLines(file, RecordLineCount));
  } catch (const tk::OpenError& e) {
    if (e.code() == ENOENT) throw tk::Error("File not found");
    throw;
  }
}

// What LoadCharacter itself shows: the record and the portrait.
CharacterReading ReadRecordAndPortrait(OpenCharacter folder, const CharacterSheet& sheet, const tk::Control& portrait) {
  std::string name = folder.name();
  // The name is taken out before the folder is moved from; after this line only reading.folder may
  // be used.
  CharacterReading reading{std::move(name), std::move(folder), {}, {}, {}, {}};
  const OpenCharacter& character = reading.folder;
  reading.raw = ReadRecord(character);
  reading.lines = DecodedCharacterLines(reading.raw);
  // Checked before the portrait is opened, so a bad value is reported ahead of a bad picture.
  CheckCharacterValues(reading.lines, character.file(RecordEnding), sheet.isHero());
  tk::InputFile picture = character.read(character.file(PortraitEnding));
  reading.portrait = portrait.pictureFrom(picture);
  return reading;
}

}  // namespace

CharacterReading ReadCharacter(OpenCharacter folder, const CharacterSheet& sheet, const tk::Control& portrait) {
  CharacterReading reading = ReadRecordAndPortrait(std::move(folder), sheet, portrait);
  reading.slots = ReadSlots(reading.folder, sheet);
  return reading;
}

void ReadCharacterLines(World& world, std::string_view name) { ReadCharacterLines(world, world.data, name); }

void ReadCharacterLines(World& world, const DataFolder& data, std::string_view name) {
  world.CharacterLines = ReadRecord(OpenCharacter::Open(data, name));
}

// Works in place on raw lines, so run it once after ReadCharacterLines; LoadCharacter stores lines
// already decoded.
void DecodeCharacterLines(World& world) { world.CharacterLines = DecodedCharacterLines(world.CharacterLines); }

void LoadCharacter(World& world, tk::Control& portrait, tk::Control& nameLabel, const CharacterSheet& sheet,
                   const CharacterReading& reading) {
  const std::string& name = reading.name;
  world.CharacterLines = reading.lines;
  portrait.setPicture(reading.portrait);
  nameLabel.setText(name);
  sheet.setText(SheetWindow::Label9, name);
  for (int line = FirstValueLine; line <= LastSheetLine; ++line)
    sheet.setText(RecordLineAt(line).field, world.CharacterLines[static_cast<std::size_t>(line - 1)]);
  // The world holds one pair of reserves, the hero's, so loading the Monster must leave them
  // alone.
  if (sheet.isHero()) {
    world.HealPotions = tk::toInt(world.CharacterLines[HealReserveLine - 1]);
    world.ManaPotions = tk::toInt(world.CharacterLines[ManaReserveLine - 1]);
    (*world.Form1)[BattleWindow::Image42].setHint("Вылечить(" + tk::fromInt(world.HealPotions) + ")");
    (*world.Form1)[BattleWindow::Image43].setHint("Востановить маны(" + tk::fromInt(world.ManaPotions) + ")");
  }
}

void LoadCharacter(World& world, tk::Control& portrait, tk::Control& nameLabel, const CharacterSheet& sheet,
                   const std::string& name) {
  // This reading has no slots filled in; equipment needs ReadCharacter.
  LoadCharacter(world, portrait, nameLabel, sheet,
                ReadRecordAndPortrait(OpenCharacter::Open(world.folderOf(sheet), name), sheet, portrait));
}

}  // namespace velloran
