// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One item as the item dialog edits it: the values as typed, what is wrong
// with them, whether it may be saved, and what the game will make of it. The
// dialog only shows this and forwards what the maker types.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "workshop/battle_start.h"
#include "workshop/items.h"
#include "workshop/picture_files.h"

namespace workshop {

// A kind the dialog offers: the slot's own, and the file's when the slot
// does not take it, so that the file is shown as it is.
struct KindChoice {
  char kind;
  std::string title;  // "Щит"; "Одноручное оружие — не для этой ячейки"
  bool fits;
};

class ItemEditor {
 public:
  // `item`: the one to edit; null for a new item of the slot.
  ItemEditor(std::filesystem::path data, std::string character, const velloran::EquipmentSlot& slot,
             const ItemEntry* item);

  const velloran::EquipmentSlot& slot() const { return slot_; }
  bool isNew() const { return previousName_.empty(); }
  // "Левая рука: Меч", "Правая рука: новый предмет".
  std::string title() const;
  const std::vector<KindChoice>& kinds() const { return kinds_; }
  // The frame the picture is shown in and saved at.
  std::pair<int, int> pictureSize() const { return SlotFrameSize(slot_); }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  char kind() const { return values_.kind; }
  void setKind(char kind) { values_.kind = kind; }
  const std::string& text(tk::Name field) const { return values_.*ItemFieldOf(field).member; }
  void setText(tk::Name field, const std::string& text);
  // Whether the item's kind has the value (weapons their attack, armour its defence).
  bool shows(tk::Name field) const { return KindHasField(values_.kind, field); }
  const velloran::ItemValues& values() const { return values_; }

  // The picture chosen here (JPEG at the frame's size); none: the item's own.
  void setPicture(std::string jpeg) { picture_ = std::move(jpeg); }
  // Whether it has one, chosen here or its own file.
  bool hasPicture() const;
  // The item's own picture as the game shows it in its slot's frame.
  ShownPicture readPicture(tk::PictureBudget& budget) const;

  std::optional<std::string> nameProblem() const;
  std::optional<std::string> fieldProblem(tk::Name field) const;
  // The first thing that keeps the item from being saved, as the dialog
  // says it; a new item's empty name is where the maker starts, not said.
  std::optional<std::string> problem() const;
  std::optional<std::string> warning() const;
  bool canSave() const;

  // The files a preview of the item sees in place of the saved ones, below
  // the character's folder; nothing while the item is refused.
  std::optional<FileOverrides> previewOverrides() const;
  // What the slot's hint will be in the game with this item, or why there is none.
  std::string previewHint() const;

  // Writes the item and its picture; throws Refusal.
  void save() const;

 private:
  std::optional<std::string> firstProblem() const;

  std::filesystem::path data_;
  std::string character_;
  const velloran::EquipmentSlot& slot_;
  std::string previousName_;
  std::filesystem::path pictureFile_;
  std::vector<KindChoice> kinds_;
  std::string name_;
  velloran::ItemValues values_;
  std::string picture_;
};

}  // namespace workshop
