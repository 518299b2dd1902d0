// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One character's file as the "Персонаж" page edits it: the values as typed,
// what is wrong with them, whether they may be saved, what the battle would
// start with, and what happens to edits not saved when a game takes the hero
// or saves it meanwhile. The page only shows this and forwards what the
// maker types.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "workshop/battle_start.h"
#include "workshop/characters.h"

namespace workshop {

// A row of the file's form, from the record's own table: a line alone, or the
// two lines of a pair ("Е.Ж. сейчас" and "Е.Ж. наибольшие").
struct FieldRow {
  int first;
  int second;  // 0 for a line alone
};
// Lines 3 to 19, in the file's order.
const std::vector<FieldRow>& CharacterFieldRows();
// "Е.Ж. сейчас", as the record's table names the line.
std::string_view FieldLabel(int line);

class CharacterEditor {
 public:
  explicit CharacterEditor(std::filesystem::path data);

  // Shows a character's file as it now is, dropping edits not saved; an empty
  // name shows none.
  void open(const std::string& name);
  // Reads the file again, keeping the edits not saved: while a game holds the
  // hero they are kept aside and the page is read-only; once it is free they
  // are put back on the file's values, except a value the game changed too,
  // which keeps the game's.
  void reload();

  const std::string& name() const { return name_; }
  const std::optional<CharacterEntry>& entry() const { return entry_; }
  // Nothing, a file that does not read, or a hero a game holds.
  bool readOnly() const;
  // Why the page is read-only, and what became of the edits; empty when all is plain.
  const std::string& note() const { return note_; }

  const std::string& text(int line) const { return typed_.value(line); }
  void setText(int line, std::string text);
  std::optional<std::string> problem(int line) const;
  // Every field's problem, in the file's order.
  std::vector<std::string> problems() const;
  // A new portrait (90 x 90 JPEG), saved with the values.
  void setPortrait(std::string jpeg);
  const std::string& newPortrait() const { return portrait_; }

  // Edits on the page not saved yet.
  bool dirty() const;
  // Those, or edits kept aside while a game holds the hero.
  bool hasEdits() const { return dirty() || !aside_.empty() || !asidePortrait_.empty(); }
  bool canSave() const { return !readOnly() && dirty() && problems().empty(); }
  // Back to the file as it now is, every edit dropped.
  void revert() { open(name_); }

  // The files a preview of the edits sees in place of the saved ones; nothing
  // while a value is refused.
  std::optional<FileOverrides> previewOverrides() const;

  // Writes the file and the portrait and shows them as saved; a file a game
  // saved since it was read is not written over. Throws Refusal.
  void save();
  // "Файл «Маг.hed» сохранён." (and the portrait when it was), from a save
  // until the next edit.
  const std::string& saved() const { return saved_; }

 private:
  // A value changed on the page, and what the file held when it was changed.
  struct Edit {
    std::string base;
    std::string typed;
  };
  std::map<int, Edit> edits() const;
  // The file as it now is on the page, every edit and word dropped.
  void read();

  std::filesystem::path data_;
  std::string name_;
  std::optional<CharacterEntry> entry_;
  RecordValues loaded_;  // the file's values as read
  RecordValues typed_;   // as on the page
  std::string portrait_;
  std::map<int, Edit> aside_;
  std::string asidePortrait_;
  std::string note_;
  std::string saved_;
};

}  // namespace workshop
