#include "game/loading.h"

#include <cerrno>

#include "files/character_record.h"
#include "names/battle_window.h"
#include "names/sheet_window.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"

namespace velloran {

void ReadCharacterLines(World& world, std::string_view name) { ReadCharacterLines(world, world.data, name); }

void ReadCharacterLines(World& world, const DataFolder& data, std::string_view name) {
  try {
    world.CharacterLines = ReadCharacterFile(CharacterFile(data, name, RecordEnding));
  } catch (const tk::OpenError& e) {
    if (e.code() == ENOENT) throw tk::Error("File not found");
    throw;
  }
}

void DecodeCharacterLines(World& world) { world.CharacterLines = DecodedCharacterLines(world.CharacterLines); }

void LoadCharacter(World& world, tk::Control& portrait, tk::Control& nameLabel, const CharacterSheet& sheet,
                   const std::string& name) {
  const DataFolder& data = world.folderOf(sheet);
  ReadCharacterLines(world, data, name);
  DecodeCharacterLines(world);
  CheckCharacterValues(world.CharacterLines, CharacterFile(data, name, RecordEnding), sheet.isHero());
  portrait.loadPicture(CharacterFile(data, name, PortraitEnding));
  nameLabel.setText(name);
  sheet.setText(SheetWindow::Label9, name);
  for (int line = FirstValueLine; line <= LastSheetLine; ++line)
    sheet.setText(RecordLineAt(line).field, world.CharacterLines[static_cast<std::size_t>(line - 1)]);
  if (sheet.isHero()) {
    world.HealPotions = tk::toInt(world.CharacterLines[HealReserveLine - 1]);
    world.ManaPotions = tk::toInt(world.CharacterLines[ManaReserveLine - 1]);
    (*world.Form1)[BattleWindow::Image42].setHint("Вылечить(" + tk::fromInt(world.HealPotions) + ")");
    (*world.Form1)[BattleWindow::Image43].setHint("Востановить маны(" + tk::fromInt(world.ManaPotions) + ")");
  }
}

}  // namespace velloran
