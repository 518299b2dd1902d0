// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the game's start reads of a character, read and checked exactly as the
// start reads it, and nothing written or shown: the name and the paths, the
// record and its values, the portrait, the first item of each slot with its
// values and picture, and for the hero the chronicle its battles go to. The
// game's start, the workshop's preview, a duel's trial of a character and
// velloran-forge's check all read a character here, so they refuse the same
// files with the same words.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/character_record.h"
#include "files/chronicle.h"
#include "files/item.h"
#include "files/paths.h"
#include "files/read_fault.h"
#include "toolkit/image.h"

namespace velloran {

// The side a character is read for: the hero's reserves are values its
// battle reads, and its battles are appended to its chronicle.
enum class ReadAs { Hero, Monster };

// What the battle window shows of a portrait (Image1, Image3).
inline constexpr PictureFrame PortraitFrame{90, 90};

// Files read in place of the character's own, by their path below its folder
// ("<name>.hed", "Equipement/RightArm/Меч.wep", in any letter case): what the
// character would be with changes not saved yet. An empty text stands for a
// file taken away.
using FileOverrides = std::map<std::filesystem::path, std::string>;

// One slot step as read from the files: the item it equips, if any.
struct SlotReading {
  const EquipmentSlot* slot = nullptr;
  std::optional<tk::FilePath> file;  // the slot's first item file
  ItemReading item;                  // what that file holds
  // The item's picture, as the slot's picture shows it; read only for an item
  // the slot takes.
  std::optional<tk::FilePath> pictureFile;
  std::shared_ptr<const tk::Image> picture;
  // Whether the equipment step equips the item (a kind the slot takes).
  bool equips() const;
};

// What loading a character reads: its record, its portrait and the slot steps
// of its equipment, in the order the start takes them (the left arm left out
// behind a two-handed weapon or a bow), and the hero's chronicle.
struct CharacterReading {
  std::string name;
  OpenCharacter folder;
  CharacterRecord raw;                     // the record's lines as read
  CharacterRecord lines;                   // decoded
  std::optional<std::size_t> recordLines;  // how many the file held, up to 19; none when unread
  std::shared_ptr<const tk::Image> portrait;
  std::vector<SlotReading> equipment;  // the slot steps
  HeroChronicle chronicle;             // the hero's; none for a template or a Monster
};

// What the start checks of a character before it reads any file: the name,
// and that none of its paths (its folder and files, the hero's chronicle,
// each slot's folder, first item and that item's picture) leads out of
// Characters/. Then its folder, opened once. Nothing when a fault stopped it.
std::optional<OpenCharacter> OpenToRead(const DataFolder& data, std::string_view name, ReadAs as, ReadFaults& faults,
                                        const FileOverrides& overrides = {});

// Reads the opened character as the start does, in its order: the record
// ("File not found" when missing) and its values (the reserves for the hero
// only), the portrait, the slot steps (an item the slot takes has its values
// checked and its picture read), and last the hero's chronicle, which must be
// the hero's own regular file if it is there (no link, FIFO or folder). Each
// picture is decoded only as far as its control shows it, within `budget`,
// and the character's pictures together within tk::CharacterPictureWork.
CharacterReading ReadCharacter(OpenCharacter folder, ReadAs as, tk::PictureBudget& budget, ReadFaults& faults,
                               const FileOverrides& overrides = {});

// One slot step of the opened character, read as the start reads it.
SlotReading ReadSlot(const OpenCharacter& folder, const EquipmentSlot& slot, tk::PictureBudget& budget,
                     ReadFaults& faults);

// Both: the checks, then the reading.
std::optional<CharacterReading> ReadCharacter(const DataFolder& data, std::string_view name, ReadAs as,
                                              tk::PictureBudget& budget, ReadFaults& faults,
                                              const FileOverrides& overrides = {});

// The record's first 19 lines, through the character's folder opened once.
// Throws tk::OpenError as the file's open refuses it, or the line's error.
CharacterRecord ReadCharacterFile(const OpenCharacter& character);

// The most of a picture file that is ever read whole (copied, or sent to a
// duel's other side); the decoder bounds its pixels.
inline constexpr std::size_t MaxPictureFileBytes = 8u << 20;
// A whole file of the character's (a portrait, an item file or its picture),
// through its folder opened once, of at most MaxPictureFileBytes. Throws
// tk::OpenError, or tk::Error saying that it is larger.
std::string ReadCharacterBytes(const OpenCharacter& character, const tk::FilePath& path);

// The start's look at the hero's chronicle, with the record just read: a
// chronicle that cannot be appended to stops the start (a FIFO, a folder, a
// link in its place), and it finds where the battles the record holds end.
// Templates keep none, and theirs is not looked at.
HeroChronicle ReadHeroChronicle(const OpenCharacter& hero, const CharacterRecord& raw);

}  // namespace velloran
