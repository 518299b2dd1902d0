// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The guest's character on its way to the host: read on the guest's machine as
// the game reads a character folder, sent as messages, and written on the host
// into a private folder of its own, from which the game's own readers load it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/paths.h"
#include "net/messages.h"
#include "toolkit/file_lock.h"
#include "toolkit/temporary_folder.h"

namespace velloran::net {

struct DuelCharacter {
  std::string name;
  std::vector<std::string> record;   // the first lines of <name>.hed, raw
  std::string portrait;              // <name>.JPG
  std::vector<CharacterItem> items;  // the first item of each slot, in the slots' order
};

// Reads a character from a data folder as the start reads it (see
// files/character_reading), and then the files it read: the first 19 lines of
// the record, the portrait, and for each slot step that equips an item the
// item file's two lines and its picture. Throws tk::Error with the start's
// messages, or when a picture or the whole folder is above its bound.
DuelCharacter ReadDuelCharacter(const DataFolder& data, std::string_view name);
// The messages that carry it, in their order.
std::vector<Message> CharacterMessages(const DuelCharacter& character);
// Their frames, all encoded before any is sent. Throws tk::Error when a part
// does not fit its message.
std::vector<std::string> EncodeCharacter(const DuelCharacter& character);

// A side's private folder for the other's files: a fresh folder under the
// system's temporary folder (never under the player's Characters/) that only
// this user may enter; removed with everything in it when it goes. While it
// lives its file "in-use" is locked, so a game that was killed leaves a folder
// the next duel of any game of this user can tell and remove.
class PrivateFolder {
 public:
  // Removes such leftovers first. Throws tk::Error when it cannot be made.
  PrivateFolder();
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path charactersRoot() const { return path_ / "Characters"; }
  // The data folder the game loads the guest's character from: its
  // Characters/<name>/. Messages name its files "соперник/Characters/...".
  DataFolder data() const { return DataFolder(path_, "соперник"); }

 private:
  // In this order: the folder is removed before its lock is let go.
  tk::FileLock inUse_;
  std::filesystem::path path_;
  tk::TemporaryFolder folder_;
};

// Removes the private folders under `base` that no live game holds. Folders
// without the lock file (older games' or one being made) are left for an hour.
void RemoveLeftoverFolders(const std::filesystem::path& base);

// Takes the folder's messages on the host and writes each file as it comes,
// every one made new (never through a link, never over a file), so the guest's
// bytes are held in memory one message at a time.
class CharacterReceiver {
 public:
  explicit CharacterReceiver(std::filesystem::path charactersRoot);
  // Whether the message is one of the folder's (CharacterBegin .. CharacterEnd).
  static bool IsFolderMessage(const Message& message);
  // Takes one; true once CharacterEnd has made the folder whole. Throws
  // ProtocolError for a message out of order, a slot given twice, more items
  // than slots, a missing record or portrait, or a folder above its bound.
  bool take(const Message& message);
  // The name the folder came under.
  const std::string& name() const { return name_; }
  bool whole() const { return stage_ == Stage::Whole; }
  // Empties the folder for another character.
  void reset();

 private:
  enum class Stage { Idle, Begun, Record, Portrait, Whole };
  void write(const std::filesystem::path& path, const std::vector<std::string>& lines);
  void write(const std::filesystem::path& path, std::string_view bytes);
  void count(std::size_t bytes);

  std::filesystem::path root_;
  Stage stage_ = Stage::Idle;
  std::string name_;
  std::vector<std::string> slots_;
  std::size_t bytes_ = 0;
};

}  // namespace velloran::net
