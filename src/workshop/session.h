// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character the workshop's pages show, and when they show it again: each
// page (its file, its equipment with the battle start, its battles) shows the
// files as they now are, whether the workshop saved them or a game did.
#include <filesystem>
#include <string>
#include <vector>

#include "workshop/battle_start.h"
#include "workshop/battles.h"
#include "workshop/character_editor.h"
#include "workshop/items.h"

namespace workshop {

class Session {
 public:
  explicit Session(std::filesystem::path data);

  const std::filesystem::path& data() const { return data_; }
  // Shows a character ("" for none), every page read from its files.
  void open(const std::string& name);
  const std::string& name() const { return editor_.name(); }
  bool readOnly() const { return editor_.readOnly(); }

  CharacterEditor& editor() { return editor_; }
  const CharacterEditor& editor() const { return editor_; }
  const std::vector<SlotView>& equipment() const { return equipment_; }
  // The battle start of the files as saved.
  const BattleStart& start() const { return start_; }
  // What the "Персонаж" page shows: the saved start, or the edits' start
  // (nothing while a value is refused).
  std::optional<BattleStart> characterStart() const;
  const std::vector<Battle>& battles() const { return battles_; }
  const std::string& battlesProblem() const { return battlesProblem_; }

  // Looks at the character's folder again; when a game took, released or
  // saved it since it was shown, every page reads it again (the editor keeping
  // its edits, see CharacterEditor::reload) and this returns true.
  bool recheck();
  // Saves the page's edits; every page then shows the saved files.
  void save();
  // After an item was made, changed or deleted: its equipment and battle start again.
  void itemsChanged();

 private:
  void readPages();

  std::filesystem::path data_;
  CharacterEditor editor_;
  std::string stamp_;
  std::vector<SlotView> equipment_;
  BattleStart start_;
  std::vector<Battle> battles_;
  std::string battlesProblem_;
};

}  // namespace workshop
