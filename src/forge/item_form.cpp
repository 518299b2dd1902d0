// SPDX-License-Identifier: GPL-3.0-or-later
#include "forge/item_form.h"

#include "files/item.h"
#include "forge/plain_form.h"
#include "toolkit/error.h"
#include "toolkit/integer.h"
#include "toolkit/utf8.h"

namespace forge {

using velloran::ItemValues;

// Turns an item's key=value text into the bytes of an item file and back. Encoding has
// ParsePlainForm settle the keys and their order, then judges the kind, which decides between
// attack and defence, and leaves the byte layout to ItemBytes. Decoding takes its values from
// ReadItemBytes and writes the keys in the order the encoder demands.
std::string EncodeItem(std::string_view plain, std::vector<std::string>* warnings) {
  // Attack and defence are both optional to the parser, since which of them must be there depends
  // on the kind; the branches below settle it.
  std::vector<KeyRule> rules{{"kind"}, {"attack", true}, {"defence", true}};
  for (tk::Name field : velloran::ShownBonusOrder) rules.push_back({velloran::BonusTagOf(field).key});
  const std::vector<Entry> entries = ParsePlainForm(plain, rules);
  ItemValues item;
  // Safe to dereference: kind is not optional, so a form without it has already thrown. The same
  // holds for the bonuses below.
  const std::string& kind = *Find(entries, "kind");
  // The size is tested first, so an empty value never reaches kind[0]. It counts bytes, so a
  // Cyrillic letter, two bytes in UTF-8, is refused too.
  if (kind.size() != 1 || velloran::KindWord(static_cast<unsigned char>(kind[0])).empty())
    throw tk::Error("kind: \"" + kind + "\" is not one of o, t, w, q, h, a, b, r, z");
  item.kind = kind[0];
  const bool weapon = velloran::IsWeaponKind(static_cast<unsigned char>(item.kind));
  const std::string* attack = Find(entries, "attack");
  const std::string* defence = Find(entries, "defence");
  if (weapon) {
    if (!attack || defence) throw tk::Error("a weapon (kind " + kind + ") takes \"attack=MIN-MAX\" and no defence");
    // "3-7" gives minAt "3" and maxAt "7", kept as text.
    std::tie(item.minAt, item.maxAt) = SplitPair("attack", *attack, '-');
  } else {
    if (!defence || attack) throw tk::Error("armour (kind " + kind + ") takes \"defence=N\" and no attack");
    item.defence = *defence;
  }
  for (tk::Name field : velloran::ShownBonusOrder) item.bonus(field) = *Find(entries, velloran::BonusTagOf(field).key);
  std::string bytes = velloran::ItemBytes(item);
  // The game takes an inverted range as it stands: the attack rolls run from
  // the minimum down. Kept, since files may rely on it, but seldom meant.
  if (weapon && warnings && tk::toInt(item.minAt) > tk::toInt(item.maxAt))
    warnings->push_back("attack: the minimum " + item.minAt + " is above the maximum " + item.maxAt +
                        "; the game reads the range as it stands");
  return bytes;
}

std::string DecodeItem(std::string_view bytes) {
  const velloran::ItemReading item = velloran::ReadItemBytes(bytes, "item file");
  if (item.kind == 0) throw tk::Error("line 1: the item line is empty");
  std::string out = "kind=" + tk::toUtf8(std::u32string(1, item.kind)) + "\n";
  if (velloran::IsWeaponKind(item.kind))
    out += "attack=" + item.minAt + "-" + item.maxAt + "\n";
  else
    out += "defence=" + item.defence + "\n";
  for (tk::Name field : velloran::ShownBonusOrder)
    out += std::string(velloran::BonusTagOf(field).key) + "=" + item.bonus(field) + "\n";
  return out;
}

}  // namespace forge
