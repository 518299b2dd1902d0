// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The equipment files: Characters/<name>/Equipement/<slot>/<item>.wep beside
// its picture <item>.jpg. An item file has two lines: the item line with the
// kind and the attack or defence, and the bonus line with six tagged values.
// This module owns the slots, the kinds, the file names, the tags and digits,
// the limits and the bounded reader and writer.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "names/fields.h"
#include "names/sheet_window_names.h"
#include "toolkit/file_path.h"
#include "toolkit/folder.h"
#include "toolkit/input_file.h"

namespace velloran {

// What a picture control shows of a character's picture: its top left, at
// most this size. Only that much of the picture is ever decoded.
struct PictureFrame {
  int width = 0;
  int height = 0;
};

struct EquipmentSlot {
  std::string_view folder;    // below Characters/<name>/Equipement/
  tk::Name picture;           // the sheet window's picture of the slot
  PictureFrame frame;         // that picture's size
  std::u32string_view kinds;  // kind letters the slot accepts
  std::string_view russian;   // as the workshop names it
};
// In the order the start sequence applies them.
extern const std::array<EquipmentSlot, 7> EquipmentSlots;
// The slot of a folder text; null for an unknown one.
const EquipmentSlot* FindEquipmentSlot(std::string_view folder);
// The size of a slot's picture on the sheet, by the picture's name.
PictureFrame SlotPictureFrame(tk::Name picture);

// "o", "t", "w": weapons; every other kind is armour.
bool IsWeaponKind(char32_t kind);
// The hint's word for a kind; empty for an unknown one.
std::string_view KindWord(char32_t kind);

// Item files and their pictures.
inline constexpr std::string_view ItemEnding = ".wep";
inline constexpr std::string_view ItemPictureEnding = ".jpg";
// "<item>.wep", the ending in any letter case (data made on case-insensitive
// systems may spell it in capitals).
bool IsItemFileName(std::string_view fileName);
// The item's name: the file name without its ending.
std::string ItemName(const tk::FilePath& itemFile);
// The item files of a slot folder in sorted name order; folders named like
// items are skipped. None for a missing folder.
std::vector<tk::FilePath> ItemFiles(const tk::FilePath& slotFolder);
// The same names in a slot folder opened before.
std::vector<std::string> ItemFileNames(const tk::Folder& slotFolder);
// The first of them, the one the game takes.
std::optional<tk::FilePath> FirstItemFile(const tk::FilePath& slotFolder);
// <item>.jpg beside the item file.
tk::FilePath ItemPictureFile(const tk::FilePath& itemFile);

// Digit letters 0..9 of item values. None of them occurs in any tag, so no
// value can ever be read as a tag.
inline constexpr std::string_view ItemDigits = "marinlusqw";
inline constexpr std::string_view AttackTag = "gjdh";
inline constexpr std::string_view AttackSeparator = "\\";
inline constexpr std::string_view DefenceTag = "pfob";
// A tag is seen only where it begins at one of the first 20 positions of its
// line; a value is read from at most five characters.
inline constexpr std::size_t ItemTagPositions = 20;
inline constexpr std::size_t ItemValueLength = 5;

struct BonusTag {
  std::string_view tag;
  tk::Name field;            // the sheet field it adds to
  std::string_view key;      // the plain form's key
  std::string_view hint;     // what an item's hint calls it: "+ 5 ЕЖ"
  std::string_view english;  // as velloran-forge names the bonus
  std::string_view russian;
};
// In the order they must stand in the bonus line.
extern const std::array<BonusTag, 6> BonusTags;
// The tag of a bonus by the field it adds to.
const BonusTag& BonusTagOf(tk::Name field);
// The bonuses' fields in the order an item's hint and its plain form name
// them, which is not the bonus line's.
inline constexpr std::array<tk::Name, 6> ShownBonusOrder{Field::Health,    Field::Mana,         Field::Streight,
                                                         Field::Dexterity, Field::Intellegence, Field::Wisdom};

// Digits of the code letters among the first five characters.
std::string DecodeItemNumber(std::string_view text);
std::string EncodeItemNumber(std::string_view digits);

// What the equipment step reads from the two lines, before any value is parsed.
struct ItemReading {
  char32_t kind = 0;  // 0 for an empty item line
  std::string minAt, maxAt, defence;
  std::string health, mana, streight, dexterity, intellegence, wisdom;
  // Each bonus tag found, in the order the scan meets it; the sheet gets these
  // added one by one, so a bad value stops after the ones before it.
  struct Found {
    tk::Name field;
    std::string text;
  };
  std::vector<Found> bonuses;
  // The text read for a bonus field ("" when its tag is missing).
  const std::string& bonus(tk::Name field) const;
};
// A value the equipment step cannot read as a number, which stops the start.
struct ItemFault {
  std::string text;     // the value as read
  int line = 0;         // of the item file: 1 the item line, 2 the bonus line
  std::string english;  // "the strength bonus reads as \"\", not a number"
  std::string russian;
};
// Every value of an item that fits its slot that the equipment step would
// fail on, each once, in the order the step reads them: the bonuses found,
// then the attack or the defence, then every bonus its hint names (a missing
// tag reads as "", and is said to be missing).
std::vector<ItemFault> ItemValueFaults(const ItemReading& item);
// The first of them: where the step stops.
std::optional<ItemFault> ItemValueFault(const ItemReading& item);

// Scans tag positions 1 to 20 of both lines as the equipment step does.
ItemReading ReadItemLines(std::string_view itemLine, std::string_view bonusLine);
// The bounded reader: the two lines of an item file, each within the line
// bound, and nothing after them. Throws tk::OpenError or the line's error.
ItemReading ReadItemFile(const tk::FilePath& file);
ItemReading ReadItemFile(tk::InputFile& file);
// The same from the file's bytes.
ItemReading ReadItemBytes(std::string_view bytes, const std::string& source);

// The limits: each value is one to five digits, never negative; the six tags
// must begin within the bonus line's first 20 positions, so the five bonuses
// before the last tag share what the tags leave of them.
inline constexpr std::int32_t ItemValueMax = 99999;
inline constexpr std::size_t LeadingBonusDigits = ItemTagPositions - 1 - 2 * (BonusTags.size() - 1);

// An item's values, for writing item files.
struct ItemValues {
  char kind = 'o';
  std::string minAt = "0", maxAt = "0", defence = "0";
  std::string health = "0", mana = "0", streight = "0", dexterity = "0", intellegence = "0", wisdom = "0";
  // The text of a bonus by its field.
  std::string& bonus(tk::Name field);
  const std::string& bonus(tk::Name field) const;
};
// Whether a text is an item value: one to five digits.
bool IsItemValue(std::string_view digits);
// Digits the leading bonuses take together (health, mana, wisdom,
// intelligence, dexterity: the tags' order).
std::size_t LeadingBonusLength(const ItemValues& item);
// The values as the reading gives them (every value "0" unless read).
ItemValues ValuesOf(const ItemReading& reading);

// The two lines, laid out so that ReadItemLines gives the same texts back.
// Throws tk::Error when a value is no 1..5 digit number or the tags would
// stand past position 20.
std::array<std::string, 2> EncodeItemLines(const ItemValues& item);
// The item file's bytes: the two lines, each ended by CR LF.
std::string ItemBytes(const ItemValues& item);

}  // namespace velloran
