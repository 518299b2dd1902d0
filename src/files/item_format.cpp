/*
 * Translates between the two text lines of an item file and the values they carry. Reading turns
 * both lines into code points, looks for tags at the first 20 positions and decodes the letters
 * after them into digit texts, which are not yet converted to numbers. Writing goes the other way:
 * it checks the kind and each value used, then lays the tags out where the reader's length
 * arithmetic gives the same texts back. Both directions share the tag table and its order, so a
 * change to one side has to be matched in the other.
 */
#include "files/item_format.h"

#include "files/code_points.h"
#include "toolkit/error.h"

namespace velloran {

// The order is part of the format: a value reaches up to the next tag listed here, and the last
// one has a fixed length.
const std::array<BonusTag, 6> BonusTags{{{"t;", "Health"},
                                         {"tv", "Mana"},
                                         {"ve", "Wisdom"},
                                         {"by", "Intellegence"},
                                         {"kj", "Dexterity"},
                                         {"cb", "Streight"}}};

namespace {

// Any letter that is neither a digit letter nor part of the attack tag.
constexpr char WeaponFiller = 'x';

bool HoldsAt(const std::u32string& line, std::size_t at, std::string_view tag) {
  // Makes probing past the end of a line harmless, which the fixed 20 steps of ReadItemLines rely
  // on.
  if (at + tag.size() > line.size()) return false;
  for (std::size_t k = 0; k < tag.size(); ++k)
    if (line[at + k] != static_cast<unsigned char>(tag[k])) return false;
  return true;
}

// 1-based position of the first occurrence, 0 when there is none.
long FirstPosition(const std::u32string& line, std::string_view tag) {
  // Goes through the whole line, so a tag past position 20 can still mark where the value before
  // it ends.
  for (std::size_t at = 0; at < line.size(); ++at)
    if (HoldsAt(line, at, tag)) return static_cast<long>(at) + 1;
  return 0;
}

// The text of `length` characters from 0-based `from`; empty for a length of
// zero or less or a start beyond the end.
std::string Extent(const std::u32string& line, std::size_t from, long length) {
  // Stops negative lengths before the cast makes them huge; substr itself cuts a length that runs
  // past the end.
  if (length <= 0 || from >= line.size()) return {};
  return Utf8(std::u32string_view(line).substr(from, static_cast<std::size_t>(length)));
}

// Never null: a name that matches none of the tests gives the streight text.
std::string* BonusText(ItemReading& item, std::string_view field) {
  if (field == "Health") return &item.health;
  if (field == "Mana") return &item.mana;
  if (field == "Wisdom") return &item.wisdom;
  if (field == "Intellegence") return &item.intellegence;
  if (field == "Dexterity") return &item.dexterity;
  return &item.streight;
}

}  // namespace

bool IsWeaponKind(char32_t kind) { return kind == U'o' || kind == U't' || kind == U'w'; }

// The empty default also tells EncodeItemLines that a kind is unknown.
std::string_view KindWord(char32_t kind) {
  switch (kind) {
    case U'o':
      return "Одноручное оружие";
    case U't':
      return "Двуручное оружие";
    case U'w':
      return "Лук";
    case U'q':
      return "Щит";
    case U'h':
      return "Шлем";
    case U'a':
      return "Доспехи";
    case U'b':
      return "Сапоги";
    case U'r':
      return "Кольцо";
    case U'z':
      return "Талисман";
    default:
      return "";
  }
}

std::string DecodeItemNumber(std::string_view text) {
  const std::u32string chars = CodePoints(text);
  std::string digits;
  for (std::size_t p = 0; p < chars.size() && p < ItemValueLength; ++p) {
    // Characters that are no digit letters are dropped but count towards the five. The test
    // against 128 keeps higher code points from being cast to a digit letter.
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
  const std::u32string item = CodePoints(itemText);
  const std::u32string bonus = CodePoints(bonusText);
  ItemReading out;
  if (!item.empty()) out.kind = item[0];
  // An empty line leaves kind 0, which is no weapon, so the defence branch is taken.
  const bool weapon = IsWeaponKind(out.kind);
  for (std::size_t i = 0; i < ItemTagPositions; ++i) {
    for (std::size_t t = 0; t < BonusTags.size(); ++t) {
      const std::string_view tag = BonusTags[t].tag;
      if (!HoldsAt(bonus, i, tag)) continue;
      const std::size_t from = i + tag.size();
      long length = static_cast<long>(ItemValueLength);
      // Takes off the two characters of the tag. In "t;artvm" the tags stand at 1 and 5, so 5 - 1
      // - 2 = 2 characters, "ar", give "12". A missing next tag counts as position 0 and yields an
      // empty text.
      if (t + 1 < BonusTags.size()) length = FirstPosition(bonus, BonusTags[t + 1].tag) - FirstPosition(bonus, tag) - 2;
      std::string text = DecodeItemNumber(Extent(bonus, from, length));
      *BonusText(out, BonusTags[t].field) = text;
      // Each find is listed, repeated tags included; the text is moved only after the line above
      // has copied it.
      out.bonuses.push_back({BonusTags[t].field, std::move(text)});
    }
    if (weapon) {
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

// Checks before encoding because EncodeItemNumber would silently skip a wrong character.
std::string Coded(std::string_view what, const std::string& digits) {
  bool valid = !digits.empty() && digits.size() <= ItemValueLength;
  for (char c : digits) valid = valid && c >= '0' && c <= '9';
  if (!valid) throw tk::Error("The " + std::string(what) + " \"" + digits + "\" is not a number from 0 to 99999");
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
  // These values and the names below are matched to BonusTags by index, so all three must keep the
  // same order.
  const std::string* values[] = {&item.health,       &item.mana,      &item.wisdom,
                                 &item.intellegence, &item.dexterity, &item.streight};
  const char* names[] = {"health bonus",       "mana bonus",      "wisdom bonus",
                         "intelligence bonus", "dexterity bonus", "strength bonus"};
  std::string bonusLine;
  for (std::size_t t = 0; t < BonusTags.size(); ++t) {
    // Checked before the tag is added, so the last value's own length does not count. The five
    // values before it may take nine digits together: 5 * 2 + 9 + 1 = 20.
    if (bonusLine.size() + 1 > ItemTagPositions)
      throw tk::Error("The bonuses take too many digits: the tag \"" + std::string(BonusTags[t].tag) +
                      "\" would begin at position " + std::to_string(bonusLine.size() + 1) + ", after 20");
    bonusLine += BonusTags[t].tag;
    bonusLine += Coded(names[t], *values[t]);
  }
  return {itemLine, bonusLine};
}

}  // namespace velloran
