// SPDX-License-Identifier: GPL-3.0-or-later
// The item file reader: the first two lines of a file within the line bound,
// scanned for the kind, the tags and their values as the equipment step does.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "files/item.h"
#include "game/equipment.h"
#include "memory_file.h"
#include "toolkit/error.h"
#include "toolkit/integer.h"

using namespace velloran;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile file;
  const std::string_view bytes = fuzz::Bytes(data, size);
  ItemReading item;
  try {
    item = ReadItemFile(file.hold(bytes));
  } catch (const tk::Error&) {
    return 0;
  }
  std::int32_t value = 0;
  for (const std::string* text : {&item.minAt, &item.maxAt, &item.defence, &item.health, &item.mana, &item.streight,
                                  &item.dexterity, &item.intellegence, &item.wisdom})
    (void)tk::tryToInt(*text, value);
  for (const ItemReading::Found& bonus : item.bonuses) (void)tk::tryToInt(bonus.text, value);
  (void)KindWord(item.kind);
  // Every fault is a value the step cannot read, on the item or the bonus
  // line, and the step stops at the first.
  const std::vector<ItemFault> faults = ItemValueFaults(item);
  for (const ItemFault& fault : faults)
    if (tk::tryToInt(fault.text, value) || (fault.line != 1 && fault.line != 2)) std::abort();
  const std::optional<ItemFault> first = ItemValueFault(item);
  if (first.has_value() != !faults.empty() || (first && first->english != faults.front().english)) std::abort();
  return 0;
}
