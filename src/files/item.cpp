// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/item.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "toolkit/case_fold.h"
#include "toolkit/cp1251.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/integer.h"
#include "toolkit/lines.h"
#include "toolkit/utf8.h"

namespace velloran {

// Reads and writes the two coded lines of an item file, and keeps the tables of slots, kinds and
// bonus tags behind them. File contents go through FromRaw to ReadItemLines, which decodes texts
// without judging them; ItemValueFaults then tells which are not numbers. ValuesOf turns a reading
// into writable values, and EncodeItemLines lays them out where the scan finds them again. Both
// directions depend on the order of BonusTags, since a bonus value is measured up to the tag that
// follows in that table.
const std::array<EquipmentSlot, 7> EquipmentSlots{{{"RightArm", SheetWindow::Image4, {66, 81}, U"otw", "Правая рука"},
                                                   {"LeftArm", SheetWindow::Image5, {66, 81}, U"q", "Левая рука"},
                                                   {"Head", SheetWindow::Image2, {46, 46}, U"h", "Голова"},
                                                   {"Body", SheetWindow::Image3, {66, 81}, U"a", "Тело"},
                                                   {"Foot", SheetWindow::Image6, {41, 41}, U"b", "Ноги"},
                                                   {"Ring", SheetWindow::Image7, {21, 21}, U"r", "Кольцо"},
                                                   {"Talisman", SheetWindow::Image8, {36, 36}, U"z", "Талисман"}}};

// clang-format off
const std::array<BonusTag, 6> BonusTags{{
    {"t;", Field::Health,       "health",       "ЕЖ",        "health bonus",       "прибавка к здоровью"},
    {"tv", Field::Mana,         "mana",         "ЕМ",        "mana bonus",         "прибавка к мане"},
    {"ve", Field::Wisdom,       "wisdom",       "Мудрость",  "wisdom bonus",       "прибавка к мудрости"},
    {"by", Field::Intellegence, "intelligence", "Интеллект", "intelligence bonus", "прибавка к интеллекту"},
    {"kj", Field::Dexterity,    "dexterity",    "Ловкость",  "dexterity bonus",    "прибавка к ловкости"},
    {"cb", Field::Streight,     "strength",     "Сила",      "strength bonus",     "прибавка к силе"},
}};
// clang-format on

const BonusTag& BonusTagOf(tk::Name field) {
  for (const BonusTag& tag : BonusTags)
    if (tag.field == field) return tag;
  throw std::out_of_range("no bonus tag for " + field.str());
}

const EquipmentSlot* FindEquipmentSlot(std::string_view folder) {
  for (const EquipmentSlot& slot : EquipmentSlots)
    if (slot.folder == folder) return &slot;
  return nullptr;
}

PictureFrame SlotPictureFrame(tk::Name picture) {
  for (const EquipmentSlot& slot : EquipmentSlots)
    if (slot.picture == picture) return slot.frame;
  return {};
}

namespace {

// The weapon flag decides what the item line holds: attack when true, defence otherwise. A letter
// added to a slot needs an entry here too, since EncodeItemLines refuses a kind without a word.
struct Kind {
  char32_t letter;
  std::string_view word;
  bool weapon;
};
constexpr Kind Kinds[] = {{U'o', "Одноручное оружие", true},
                          {U't', "Двуручное оружие", true},
                          {U'w', "Лук", true},
                          {U'q', "Щит", false},
                          {U'h', "Шлем", false},
                          {U'a', "Доспехи", false},
                          {U'b', "Сапоги", false},
                          {U'r', "Кольцо", false},
                          {U'z', "Талисман", false}};

const Kind* FindKind(char32_t letter) {
  for (const Kind& kind : Kinds)
    if (kind.letter == letter) return &kind;
  return nullptr;
}

}  // namespace

bool IsWeaponKind(char32_t kind) {
  const Kind* found = FindKind(kind);
  return found && found->weapon;
}

std::string_view KindWord(char32_t kind) {
  const Kind* found = FindKind(kind);
  return found ? found->word : std::string_view();
}

bool IsItemFileName(std::string_view name) {
  // The strict comparison keeps out a file called just ".wep", whose item name would be empty.
  return name.size() > ItemEnding.size() && tk::foldCase(name.substr(name.size() - ItemEnding.size())) == ItemEnding;
}

std::string ItemName(const tk::FilePath& itemFile) {
  const std::string fileName = itemFile.filename().string();
  // Cuts by length, so "Sword.WEP" gives "Sword" too. The name must already have passed
  // IsItemFileName.
  return fileName.substr(0, fileName.size() - ItemEnding.size());
}

std::vector<std::string> ItemFileNames(const tk::Folder& slotFolder) {
  std::vector<std::string> names;
  for (const std::string& name : slotFolder.entries()) {
    struct stat st {};
    // Flag 0 follows links, so a link to a folder is skipped like a folder. When fstatat fails, as
    // for a link leading nowhere, the name stays in the list.
    const bool folder = ::fstatat(slotFolder.fd(), name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
    if (IsItemFileName(name) && !folder) names.push_back(name);
  }
  return names;
}

std::vector<tk::FilePath> ItemFiles(const tk::FilePath& slotFolder) {
  std::vector<tk::FilePath> files;
  try {
    for (const std::string& name : ItemFileNames(tk::Folder::open(slotFolder))) files.push_back(slotFolder / name);
  } catch (const tk::OpenError&) {
    // a missing slot folder holds no item
  }
  return files;
}

std::optional<tk::FilePath> FirstItemFile(const tk::FilePath& slotFolder) {
  std::vector<tk::FilePath> files = ItemFiles(slotFolder);
  if (files.empty()) return std::nullopt;
  return files.front();
}

tk::FilePath ItemPictureFile(const tk::FilePath& itemFile) {
  return itemFile.withFilename(ItemName(itemFile) + std::string(ItemPictureEnding));
}

namespace {

bool HoldsAt(const std::u32string& line, std::size_t at, std::string_view tag) {
  // Lets the scan try all 20 positions of a shorter or empty line without reading past its end.
  if (at + tag.size() > line.size()) return false;
  for (std::size_t k = 0; k < tag.size(); ++k)
    if (line[at + k] != static_cast<unsigned char>(tag[k])) return false;
  return true;
}

// 1-based position of the first occurrence, 0 when there is none.
long FirstPosition(const std::u32string& line, std::string_view tag) {
  for (std::size_t at = 0; at < line.size(); ++at)
    if (HoldsAt(line, at, tag)) return static_cast<long>(at) + 1;
  return 0;
}

// The text of `length` characters from 0-based `from`; empty for a length of
// zero or less or a start beyond the end.
std::string Extent(const std::u32string& line, std::size_t from, long length) {
  // The tag arithmetic in ReadItemLines gives a negative length when the next tag is missing; cast
  // unchecked, it would become a huge count and take the rest of the line.
  if (length <= 0 || from >= line.size()) return {};
  return tk::toUtf8(std::u32string_view(line).substr(from, static_cast<std::size_t>(length)));
}

// The bonus texts of the reading and the values, by field.
template <class Values>
auto& BonusText(Values& item, tk::Name field) {
  // auto& carries the constness of `item`, so one body serves readings and values. A field
  // matching none of these tests falls through to streight, so pass bonus fields only.
  if (field == Field::Health) return item.health;
  if (field == Field::Mana) return item.mana;
  if (field == Field::Wisdom) return item.wisdom;
  if (field == Field::Intellegence) return item.intellegence;
  if (field == Field::Dexterity) return item.dexterity;
  return item.streight;
}

}  // namespace

const std::string& ItemReading::bonus(tk::Name field) const { return BonusText(*this, field); }
std::string& ItemValues::bonus(tk::Name field) { return BonusText(*this, field); }
const std::string& ItemValues::bonus(tk::Name field) const { return BonusText(*this, field); }

std::string DecodeItemNumber(std::string_view text) {
  const std::u32string chars = tk::codePoints(text);
  std::string digits;
  // The limit counts characters, not digits: a letter outside ItemDigits is dropped but uses up a
  // place. "axr" gives "12", "marinl" gives "01234", and a text without digit letters gives "".
  for (std::size_t p = 0; p < chars.size() && p < ItemValueLength; ++p) {
    // Without the test against 128 the cast could make a wider code point look like a digit
    // letter, as U+0461 would become "a".
    const std::size_t d = chars[p] < 128 ? ItemDigits.find(static_cast<char>(chars[p])) : std::string_view::npos;
    if (d != std::string_view::npos) digits += static_cast<char>('0' + d);
  }
  return digits;
}

std::string EncodeItemNumber(std::string_view digits) {
  std::string out;
  for (char c : digits)
    if (c >= '0' && c <= '9') out += ItemDigits[static_cast<std::size_t>(c - '0')];
  return out;
}

ItemReading ReadItemLines(std::string_view itemText, std::string_view bonusText) {
  // Positions count code points: a Cyrillic letter takes two bytes in UTF-8 and would shift the
  // tags after it.
  const std::u32string item = tk::codePoints(itemText);
  const std::u32string bonus = tk::codePoints(bonusText);
  ItemReading out;
  if (!item.empty()) out.kind = item[0];
  const bool weapon = IsWeaponKind(out.kind);
  // The bound is on where a tag begins; its value may run past position 20. Going by position puts
  // `bonuses` in the order of the line. A tag met twice adds two entries, while its field keeps
  // the later text.
  for (std::size_t i = 0; i < ItemTagPositions; ++i) {
    for (std::size_t t = 0; t < BonusTags.size(); ++t) {
      const std::string_view tag = BonusTags[t].tag;
      if (!HoldsAt(bonus, i, tag)) continue;
      const std::size_t from = i + tag.size();
      long length = static_cast<long>(ItemValueLength);
      // The distance between the first places of this tag and the next, less this tag's two
      // letters. In "t;artvm" they stand at 1 and 5, so 5 - 1 - 2 = 2 letters, "ar", give "12". A
      // missing next tag has position 0, which makes the length negative and the text empty.
      if (t + 1 < BonusTags.size()) length = FirstPosition(bonus, BonusTags[t + 1].tag) - FirstPosition(bonus, tag) - 2;
      std::string text = DecodeItemNumber(Extent(bonus, from, length));
      BonusText(out, BonusTags[t].field) = text;
      out.bonuses.push_back({BonusTags[t].field, std::move(text)});
    }
    if (weapon) {
      // With the tag at position 3 the value begins at position 7, so the separator's position
      // less 7 is its length. In "oxgjdhar\m" the separator is at 9 and the two letters "ar" give
      // "12". Without a separator the text is empty.
      if (HoldsAt(item, i, AttackTag))
        out.minAt = DecodeItemNumber(Extent(item, i + AttackTag.size(), FirstPosition(item, AttackSeparator) - 7));
      if (HoldsAt(item, i, AttackSeparator))
        out.maxAt = DecodeItemNumber(Extent(item, i + AttackSeparator.size(), ItemValueLength));
    } else if (HoldsAt(item, i, DefenceTag)) {
      out.defence = DecodeItemNumber(Extent(item, i + DefenceTag.size(), ItemValueLength));
    }
  }
  return out;
}

namespace {

// A missing line is read as an empty one, so a short file does not fail here: its kind stays 0 or
// its bonuses stay "".
ItemReading FromRaw(const std::vector<std::string>& lines) {
  return ReadItemLines(lines.empty() ? "" : tk::cp1251ToUtf8(lines[0]),
                       lines.size() < 2 ? "" : tk::cp1251ToUtf8(lines[1]));
}

}  // namespace

std::vector<ItemFault> ItemValueFaults(const ItemReading& item) {
  // `text` refers into the reading, so these entries must not outlive `item`; an ItemFault gets
  // its own copy.
  struct Read {
    const std::string& text;
    int line;
    std::string english, russian;
    tk::Name field;
  };
  std::vector<Read> reads;
  for (const ItemReading::Found& found : item.bonuses) {
    const BonusTag& tag = BonusTagOf(found.field);
    reads.push_back({found.text, 2, std::string(tag.english), std::string(tag.russian), found.field});
  }
  if (IsWeaponKind(item.kind)) {
    reads.push_back({item.minAt, 1, "minimum attack", "наименьшая атака", Field::MinAt});
    reads.push_back({item.maxAt, 1, "maximum attack", "наибольшая атака", Field::MaxAt});
  } else {
    reads.push_back({item.defence, 1, "defence", "защита", Field::Defence});
  }
  // Brings in the bonuses whose tag was missing, as their "" differs from "0". Bonuses already
  // listed can turn up again here, and `said` keeps a field from being reported twice.
  for (const BonusTag& tag : BonusTags)
    if (item.bonus(tag.field) != "0")
      reads.push_back({item.bonus(tag.field), 2, std::string(tag.english), std::string(tag.russian), tag.field});
  std::vector<ItemFault> faults;
  std::vector<tk::Name> said;
  for (const Read& read : reads) {
    std::int32_t ignored = 0;
    if (tk::tryToInt(read.text, ignored) || std::find(said.begin(), said.end(), read.field) != said.end()) continue;
    said.push_back(read.field);
    const bool tagged =
        read.line == 1 || std::any_of(item.bonuses.begin(), item.bonuses.end(),
                                      [&](const ItemReading::Found& f) { return f.field == read.field; });
    if (!tagged) {
      const BonusTag& tag = BonusTagOf(read.field);
      faults.push_back({read.text, 2, "the tag \"" + std::string(tag.tag) + "\" is missing or begins after position 20",
                        "метки «" + std::string(tag.tag) + "» нет, или она начинается после 20-й позиции"});
      continue;
    }
    faults.push_back({read.text, read.line, "the " + read.english + " reads as \"" + read.text + "\", not a number",
                      read.russian + " читается как «" + read.text + "», а это не число"});
  }
  return faults;
}

std::optional<ItemFault> ItemValueFault(const ItemReading& item) {
  std::vector<ItemFault> faults = ItemValueFaults(item);
  if (faults.empty()) return std::nullopt;
  return std::move(faults.front());
}

ItemReading ReadItemFile(const tk::FilePath& file) { return FromRaw(tk::readFirstLines(file, 2)); }

ItemReading ReadItemFile(tk::InputFile& file) { return FromRaw(tk::readFirstLines(file, 2)); }

ItemReading ReadItemBytes(std::string_view bytes, const std::string& source) {
  return FromRaw(tk::firstLines(bytes, 2, tk::MaxLineLength, source));
}

bool IsItemValue(std::string_view digits) {
  // Looks at the characters instead of converting, so a sign or space is refused while leading
  // zeros pass: "007" is an item value.
  if (digits.empty() || digits.size() > ItemValueLength) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

std::size_t LeadingBonusLength(const ItemValues& item) {
  std::size_t length = 0;
  // Leaves out the last tag, whose digits push no other tag along. The sum may reach
  // LeadingBonusDigits, 20 - 1 - 2 * 5 = 9.
  for (std::size_t t = 0; t + 1 < BonusTags.size(); ++t) length += item.bonus(BonusTags[t].field).size();
  return length;
}

ItemValues ValuesOf(const ItemReading& r) {
  ItemValues v;
  // A kind of 0 or outside ASCII becomes 'o'. An unknown ASCII letter is kept, and EncodeItemLines
  // throws on it.
  v.kind = r.kind > 0 && r.kind < 128 ? static_cast<char>(r.kind) : 'o';
  auto keep = [](std::string& to, const std::string& from) {
    // An empty text would fail IsItemValue when written, so the default "0" stays.
    if (!from.empty()) to = from;
  };
  keep(v.minAt, r.minAt);
  keep(v.maxAt, r.maxAt);
  keep(v.defence, r.defence);
  for (const BonusTag& tag : BonusTags) keep(v.bonus(tag.field), r.bonus(tag.field));
  return v;
}

namespace {

// Any letter that is neither a digit letter nor part of the attack tag.
constexpr char WeaponFiller = 'x';

std::string Coded(std::string_view what, const std::string& digits) {
  // Checked first because EncodeItemNumber silently drops what is not a digit: "-5" would be
  // written as 5.
  if (!IsItemValue(digits))
    throw tk::Error("The " + std::string(what) + " \"" + digits + "\" is not a number from 0 to 99999");
  return EncodeItemNumber(digits);
}

}  // namespace

std::array<std::string, 2> EncodeItemLines(const ItemValues& item) {
  if (KindWord(static_cast<unsigned char>(item.kind)).empty())
    throw tk::Error(std::string("The kind \"") + item.kind + "\" is not an item kind");
  std::string itemLine(1, item.kind);
  if (IsWeaponKind(static_cast<unsigned char>(item.kind))) {
    // The tag at position 3 makes its extent exactly the text up to the separator.
    itemLine += WeaponFiller;
    itemLine += AttackTag;
    itemLine += Coded("minimum attack", item.minAt);
    itemLine += AttackSeparator;
    itemLine += Coded("maximum attack", item.maxAt);
  } else {
    itemLine += DefenceTag;
    itemLine += Coded("defence", item.defence);
  }
  std::string bonusLine;
  for (const BonusTag& tag : BonusTags) {
    // Tests where the next tag would begin. Five tags and 9 digits fill 19 characters, so the last
    // tag begins at 20 and passes; a tenth digit moves it to 21, where ReadItemLines would not see
    // it.
    if (bonusLine.size() + 1 > ItemTagPositions)
      throw tk::Error("The bonuses take too many digits: the tag \"" + std::string(tag.tag) +
                      "\" would begin at position " + std::to_string(bonusLine.size() + 1) + ", after 20");
    bonusLine += tag.tag;
    bonusLine += Coded(tag.english, item.bonus(tag.field));
  }
  return {itemLine, bonusLine};
}

std::string ItemBytes(const ItemValues& item) {
  // Kind, tags and digit letters are all ASCII, so the lines need no conversion to the CP1251 that
  // FromRaw decodes.
  const auto lines = EncodeItemLines(item);
  return lines[0] + "\r\n" + lines[1] + "\r\n";
}

}  // namespace velloran
