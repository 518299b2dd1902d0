// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The characters of a data folder: listing, making, saving, renaming and
// deleting them. Every file is written through the game's atomic write, and a
// hero that a running game holds is never written.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "workshop/record.h"

namespace workshop {

namespace fs = std::filesystem;

struct CharacterEntry {
  std::string name;  // the folder's name
  fs::path folder;
  fs::path portrait;  // <name>.JPG, letter case resolved; may be missing
  bool isTemplate = false;
  bool inPlay = false;  // a running game holds the hero
  std::optional<RecordValues> values;
  std::string problem;  // why the values are missing
  // Russian: why the game would refuse the file's values (kept for mending).
  std::string refusal;
};

// Every character folder of <data>/Characters, in name order.
std::vector<CharacterEntry> ListCharacters(const fs::path& data);
// One character; nothing when the folder is missing.
std::optional<CharacterEntry> ReadCharacter(const fs::path& data, const std::string& name);
// "Е.Ж. 120/120 · опыт 0/1000 · золото 10", from the file's values.
std::string SummaryLine(const CharacterEntry& entry);
std::string SummaryLine(const RecordValues& values);

// What a game changes in a character's folder, to notice when it did: whether
// a game holds the hero, and the inode, size and times of its character file,
// portrait and chronicle, none of them read. Equal texts: nothing of these changed.
std::string FolderStamp(const fs::path& data, const std::string& name);

// Why the hero cannot be written now ("Герой ... уже в игре." and why), or nothing.
std::optional<std::string> WriteRefusal(const fs::path& data, const std::string& name);

struct NewCharacter {
  std::string name;
  std::string source;  // a template or any character, whose values it starts with
  bool copyEquipment = true;
  std::string portraitJpeg;  // the 90 x 90 portrait; empty: the source's own
};
// What the new-character dialog says about the name typed, and whether it may
// make the character: an empty name is where the maker starts, not said.
struct NewCharacterCheck {
  std::optional<std::string> said;
  bool canMake = false;
};
NewCharacterCheck CheckNewCharacter(const fs::path& data, const std::string& name, const std::string& source);

// Makes the folder with <name>.hed, <name>.JPG and the copied equipment. On
// any failure nothing is left behind; throws tk::Error saying why (Russian
// for the refusals, the file's error otherwise).
void MakeCharacter(const fs::path& data, const NewCharacter& request);

// Writes the character file and, when given, the portrait. With `opened`, the
// values the editing started from, a file that no longer holds them (a game
// saved the hero meanwhile) is left as it is and the save throws tk::Error.
void SaveCharacter(const fs::path& data, const std::string& name, const RecordValues& values,
                   const std::string& portraitJpeg = {}, const RecordValues* opened = nullptr);

// Renames the folder and its files and writes the new name into line 2.
void RenameCharacter(const fs::path& data, const std::string& name, const std::string& newName);

// Moves the folder into <data>/.deleted/, returning where it went.
fs::path DeleteCharacter(const fs::path& data, const std::string& name);

// <data>/.deleted/<name>, or "<name> (2)" and on when that is taken.
fs::path DeletedPlace(const fs::path& data, const std::string& name);

struct DeletedCharacter {
  std::string folder;  // below <data>/.deleted: "Воин", "Воин (2)"
  std::string name;    // the name it comes back under, its files' name
  fs::path portrait;   // may be missing
  std::optional<RecordValues> values;
  std::string problem;  // why the values are missing
};
// The characters kept in <data>/.deleted, in folder order: each folder that
// holds a character file named after it. Items deleted alone are not listed.
std::vector<DeletedCharacter> ListDeleted(const fs::path& data);
// Why a deleted character cannot come back now, in Russian, or nothing.
std::optional<std::string> RestoreProblem(const fs::path& data, const DeletedCharacter& deleted);
// Moves <data>/.deleted/<folder> back to Characters/<its name>; refused while
// a character of that name exists in any letter case. Returns the name.
std::string RestoreCharacter(const fs::path& data, const std::string& folder);

// Where the items of `character` deleted alone go: <data>/.deleted/<character>,
// or the first "<character> (N)" that holds no deleted character.
fs::path DeletedItemsPlace(const fs::path& data, const std::string& character);

}  // namespace workshop
