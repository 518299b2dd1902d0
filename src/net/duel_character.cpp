// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/duel_character.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "files/character_reading.h"
#include "files/item.h"
#include "files/names.h"
#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/system_calls.h"
#include "toolkit/system_reason.h"
#include "toolkit/temporary_folder.h"

namespace velloran::net {
namespace {

namespace fs = std::filesystem;

// Carries a character from one player's data folder to the other's disk. The sending side reads
// the files into a DuelCharacter and turns it into messages or encoded frames; CharacterReceiver
// takes those messages one by one and writes the files again under its root. Both sides hold the
// total to MaxFolderBytes, counted the same way. PrivateFolder makes a temporary folder with a
// locked marker in it, by which RemoveLeftoverFolders tells folders in use from abandoned ones.
std::string Megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " МБ"; }

std::vector<std::string> ReadLines(const OpenCharacter& folder, const tk::FilePath& path, std::size_t count) {
  tk::InputFile file = folder.read(path);
  return tk::readFirstLines(file, count, MaxLineBytes);
}

// The two extra bytes are the CR LF that the receiver writes after each line, so both sides reach
// the same total: "ab" and an empty line count 4 + 2 = 6.
std::size_t LinesBytes(const std::vector<std::string>& lines) {
  std::size_t n = 0;
  for (const std::string& line : lines) n += line.size() + 2;
  return n;
}

}  // namespace

DuelCharacter ReadDuelCharacter(const DataFolder& data, std::string_view name) {
  // What the start reads of it, read and checked as the start reads it; then
  // the bytes of those files, and of no other.
  tk::PictureBudget budget(tk::GamePictureBudget);
  ReadFaults faults;
  const CharacterReading reading = *ReadCharacter(data, name, ReadAs::Monster, budget, faults);
  // The reads below go through the folder ReadCharacter opened, not through the character's name
  // again.
  const OpenCharacter& folder = reading.folder;
  DuelCharacter c;
  c.name = std::string(name);
  c.record = ReadLines(folder, folder.file(RecordEnding), RecordLines);
  c.portrait = ReadCharacterBytes(folder, folder.file(PortraitEnding));
  std::size_t total = LinesBytes(c.record) + c.portrait.size();
  // An item its slot does not take, and a left arm behind a weapon for both
  // hands, change nothing of the battle: they stay behind.
  for (const SlotReading& slot : reading.equipment) {
    if (!slot.equips()) continue;
    CharacterItem item;
    item.slot = std::string(slot.slot->folder);
    item.name = ItemName(*slot.file);
    // The receiver builds file names from this name, so it is checked before it is sent.
    CheckCharacterName(item.name);
    item.lines = ReadLines(folder, *slot.file, ItemLines);
    item.picture = ReadCharacterBytes(folder, *slot.pictureFile);
    total += LinesBytes(item.lines) + item.picture.size();
    c.items.push_back(std::move(item));
  }
  if (total > MaxFolderBytes)
    throw tk::Error("Папка персонажа \"" + ShownName(name) + "\" больше " + Megabytes(MaxFolderBytes));
  return c;
}

// The order is fixed: CharacterReceiver::take refuses a record before the beginning, a portrait
// before the record, or an item before the portrait.
std::vector<Message> CharacterMessages(const DuelCharacter& c) {
  std::vector<Message> out;
  out.push_back(CharacterBegin{c.name});
  out.push_back(CharacterRecord{c.record});
  out.push_back(CharacterPortrait{c.portrait});
  for (const CharacterItem& item : c.items) out.push_back(item);
  out.push_back(CharacterEnd{});
  return out;
}

namespace {

constexpr std::string_view kFolderPrefix = "velloran-duel-";
constexpr const char* kInUse = "in-use";
// The lock is taken under this name and then renamed: a sweep that finds
// "in-use" finds it locked, never in the instant between its making and its lock.
constexpr const char* kInUseBeingMade = "in-use.new";

[[noreturn]] void NoPrivateFolder(int error) {
  throw tk::Error("Не удалось создать временную папку для персонажа соперника: " + tk::systemReason(error));
}

}  // namespace

// Errors never leave this sweep: a failed directory read ends it, and a folder that cannot be
// removed stays.
void RemoveLeftoverFolders(const fs::path& base) {
  std::error_code ec;
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path folder = it->path();
    if (!folder.filename().string().starts_with(kFolderPrefix)) continue;
    struct stat st {};
    // Only this user's own folders, never one reached through a link.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const fs::path lock = folder / kInUse;
    std::error_code missing;
    // symlink_status does not follow links, so even a dangling link under the marker's name counts
    // as a marker.
    if (fs::exists(fs::symlink_status(lock, missing))) {
      try {
        if (tk::FileLock::heldElsewhere(tk::FilePath(lock))) continue;
      } catch (const std::exception&) {
        // When the lock cannot be examined, the folder is taken to be in use and kept.
        continue;
      }
    } else if (::time(nullptr) - st.st_mtime < 3600) {
      // A folder without a marker may belong to a game that has just made it and not yet renamed
      // its lock. One changed 600 seconds ago is kept; from 3600 seconds on it is removed.
      continue;
    }
    std::error_code gone;
    fs::remove_all(folder, gone);
  }
}

// Frames are returned only when every message has been encoded, so a character that does not fit
// yields an error and no partial list.
std::vector<std::string> EncodeCharacter(const DuelCharacter& character) {
  std::vector<std::string> frames;
  for (const Message& m : CharacterMessages(character)) {
    try {
      frames.push_back(Encode(m));
    } catch (const std::logic_error&) {
      throw tk::Error("Персонаж \"" + character.name + "\" не помещается в сообщение");
    }
  }
  return frames;
}

// The sweep runs before this folder exists. The lock must be in place under its final name before
// the Characters folder is made; a failure at any step throws.
PrivateFolder::PrivateFolder() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  RemoveLeftoverFolders(base);
  // Mode 0700, under a name nobody can guess.
  std::optional<tk::TemporaryFolder> made = tk::TemporaryFolder::make(base, kFolderPrefix);
  if (!made) NoPrivateFolder(errno);
  folder_ = std::move(*made);
  path_ = folder_.path();
  try {
    // An exception here leaves inUse_ not held, which is reported below as EACCES because errno
    // may then say nothing of the cause.
    inUse_ = tk::FileLock::tryTake(tk::FilePath(path_ / kInUseBeingMade));
  } catch (const std::exception&) {
  }
  const bool locked = inUse_.held() && ::rename((path_ / kInUseBeingMade).c_str(), (path_ / kInUse).c_str()) == 0;
  // On a failure the folder goes with folder_.
  if (!locked || ::mkdir(charactersRoot().c_str(), 0700) != 0) NoPrivateFolder(inUse_.held() ? errno : EACCES);
}

// The folder goes first, with everything in it, and the lock only after, so
// another game's sweep never takes the folder too (folder_ is the last member).
PrivateFolder::~PrivateFolder() = default;

CharacterReceiver::CharacterReceiver(fs::path charactersRoot) : root_(std::move(charactersRoot)) {}

// Lets a caller pick out the messages meant for take(), which throws on any other kind.
bool CharacterReceiver::IsFolderMessage(const Message& m) {
  return std::holds_alternative<CharacterBegin>(m) || std::holds_alternative<CharacterRecord>(m) ||
         std::holds_alternative<CharacterPortrait>(m) || std::holds_alternative<CharacterItem>(m) ||
         std::holds_alternative<CharacterEnd>(m);
}

namespace {

// A folder that is already there is accepted, since every item after the first asks for the same
// equipment folder again.
void MakeFolder(const fs::path& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    throw tk::Error("Не удалось создать папку \"" + tk::displayPath(path) + "\": " + tk::systemReason(errno));
  struct stat st {};
  // Only a real folder of ours: never one reached through a link.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw tk::Error("Не удалось создать папку \"" + tk::displayPath(path) + "\": это не папка");
}

}  // namespace

// Called before the write it counts for, so the part that passes the bound never reaches the disk.
// A total equal to the bound is accepted.
void CharacterReceiver::count(std::size_t bytes) {
  bytes_ += bytes;
  if (bytes_ > MaxFolderBytes) throw ProtocolError("папка персонажа больше " + Megabytes(MaxFolderBytes));
}

void CharacterReceiver::write(const fs::path& path, std::string_view bytes) {
  // O_EXCL makes an existing file an error, so nothing already received is overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw tk::Error("Не удалось создать файл \"" + tk::displayPath(path) + "\": " + tk::systemReason(errno));
  if (!tk::writeAll(fd, bytes)) {
    // Saved first, because close may change errno.
    const int error = errno;
    ::close(fd);
    throw tk::Error("Не удалось записать файл \"" + tk::displayPath(path) + "\": " + tk::systemReason(error));
  }
  ::close(fd);
}

void CharacterReceiver::write(const fs::path& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  write(path, bytes);
}

// Returns true once, for the end message; after that each message is out of order until reset().
// When a part throws, the stage stays where it was and files already written remain until reset()
// removes them.
bool CharacterReceiver::take(const Message& m) {
  const auto outOfOrder = [] { throw ProtocolError("части папки персонажа не по порядку"); };
  if (const auto* begin = std::get_if<CharacterBegin>(&m)) {
    if (stage_ != Stage::Idle) outOfOrder();
    // Set before the folder is made, so reset() knows what to remove if the making fails partway.
    name_ = begin->name;
    MakeFolder(root_ / name_);
    stage_ = Stage::Begun;
  } else if (const auto* record = std::get_if<CharacterRecord>(&m)) {
    if (stage_ != Stage::Begun) outOfOrder();
    count(LinesBytes(record->lines));
    write(root_ / name_ / (name_ + std::string(RecordEnding)), record->lines);
    stage_ = Stage::Record;
  } else if (const auto* portrait = std::get_if<CharacterPortrait>(&m)) {
    if (stage_ != Stage::Record) outOfOrder();
    count(portrait->jpeg.size());
    write(root_ / name_ / (name_ + std::string(PortraitEnding)), portrait->jpeg);
    stage_ = Stage::Portrait;
  } else if (const auto* item = std::get_if<CharacterItem>(&m)) {
    if (stage_ != Stage::Portrait) outOfOrder();
    for (const std::string& slot : slots_)
      if (slot == item->slot) throw ProtocolError("два предмета на одном месте");
    // The stage stays at Portrait while items come, so this list alone stops a second item for the
    // same slot.
    slots_.push_back(item->slot);
    count(LinesBytes(item->lines) + item->picture.size());
    const fs::path equipment = root_ / name_ / std::string(EquipmentFolderName);
    const fs::path folder = equipment / item->slot;
    MakeFolder(equipment);
    MakeFolder(folder);
    write(folder / (item->name + std::string(ItemEnding)), item->lines);
    write(folder / (item->name + std::string(ItemPictureEnding)), item->picture);
  } else if (std::holds_alternative<CharacterEnd>(m)) {
    // Items are optional: a character without equipment ends right after its portrait.
    if (stage_ != Stage::Portrait) outOfOrder();
    stage_ = Stage::Whole;
    return true;
  } else {
    outOfOrder();
  }
  return false;
}

void CharacterReceiver::reset() {
  std::error_code ec;
  // With an empty name the path would be the root itself and everything under it would go, so
  // nothing is removed before a beginning was taken. The name is cleared only after this use.
  if (!name_.empty()) fs::remove_all(root_ / name_, ec);
  stage_ = Stage::Idle;
  name_.clear();
  slots_.clear();
  bytes_ = 0;
}

}  // namespace velloran::net
