// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/paths.h"

#include <cerrno>
#include <cstring>

#include "files/names.h"
#include "toolkit/case_fold.h"
#include "toolkit/error.h"
#include "toolkit/paths.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void LeadsOutside(const DataFolder& data, std::string_view name, const tk::FilePath& path) {
  throw OutsideCharacters(data, name, path);
}

// Hands back the very reference it was given. The callers pass a temporary and copy the result out
// in the same return statement; a reference kept beyond that statement would dangle.
const tk::FilePath& Inside(const DataFolder& data, std::string_view name, const tk::FilePath& path) {
  if (!tk::isInside(path, data.characters())) LeadsOutside(data, name, path);
  return path;
}

}  // namespace

// The base class is initialised before path_, so the message reads `path` before it is moved from.
OutsideCharacters::OutsideCharacters(const DataFolder& data, std::string_view name, tk::FilePath path)
    : tk::Error("Персонажа «" + ShownName(name) + "» нельзя взять: \"" + path.text() + "\" ведёт за пределы папки \"" +
                data.characters().text() + "\"."),
      path_(std::move(path)) {}

// A relative root is fixed against the working directory of this moment, so a later change of
// directory does not move the data folder.
DataFolder::DataFolder(const fs::path& root, fs::path shownAs)
    : root_(fs::absolute(root)), shownAs_(std::move(shownAs)) {}

tk::FilePath DataFolder::characters() const { return tk::resolveCase(folder() / "Characters"); }

tk::FilePath CharacterFolder(const DataFolder& data, std::string_view name) {
  // Must come before the join: a name such as ".." or "a/b" would otherwise pick another folder.
  CheckCharacterName(name);
  return Inside(data, name, tk::resolveCase(data.characters() / std::string(name)));
}

tk::FilePath CharacterFile(const DataFolder& data, std::string_view name, std::string_view ending) {
  const tk::FilePath folder = CharacterFolder(data, name);
  // The folder's own spelling: for "воин" typed, a new Воин/Воин.chr, never Воин/воин.chr.
  const std::string stem = folder.filename().string();
  // Checked again although the folder has passed, since the file itself may be a link.
  return Inside(data, name, tk::resolveCase(folder / (stem + std::string(ending))));
}

tk::FilePath EquipmentFolder(const DataFolder& data, std::string_view name, std::string_view slotFolder) {
  return Inside(
      data, name,
      tk::resolveCase(CharacterFolder(data, name) / std::string(EquipmentFolderName) / std::string(slotFolder)));
}

tk::FilePath InsideCharacter(const DataFolder& data, std::string_view name, const tk::FilePath& path) {
  // The path arrives ready made, so the name has not yet been through CharacterFolder.
  CheckCharacterName(name);
  return Inside(data, name, tk::resolveCase(path));
}

void CheckCharacterPaths(const DataFolder& data, std::string_view name, bool withChronicle) {
  // Called only for their throw; the paths are dropped.
  CharacterFile(data, name, RecordEnding);
  CharacterFile(data, name, PortraitEnding);
  if (withChronicle) CharacterFile(data, name, ChronicleEnding);
}

tk::FilePath HeroLockFile(const DataFolder& data, std::string_view name) {
  const tk::FilePath folder = CharacterFolder(data, name);
  return folder / ("." + folder.filename().string() + ".lock");
}

OpenCharacter OpenCharacter::Open(const DataFolder& data, std::string_view name) {
  OpenCharacter c(data, std::string(name));
  const tk::FilePath folder = CharacterFolder(data, name);
  c.path_ = folder;
  // Refuses a link out before anything is opened. real_ is also what read and openFolder later
  // compare against.
  c.real_ = c.realPath(folder);
  // Without a Characters folder, every file of every character is missing.
  try {
    c.characters_ = tk::Folder::open(data.characters());
    c.folder_ = c.characters_.below(c.real_, folder);
  } catch (const tk::OpenError& e) {
    // A missing folder leaves folder_ empty, while characters_ may already be open. Other errors,
    // such as a denied permission, go on to the caller.
    if (e.code() != ENOENT && e.code() != ENOTDIR) throw;
  }
  return c;
}

const tk::Folder& OpenCharacter::folder(const tk::FilePath& file) const {
  if (!folder_) throw tk::Error("Cannot create file \"" + file.text() + "\". " + std::strerror(ENOENT));
  return folder_;
}

tk::FilePath OpenCharacter::file(std::string_view ending) const {
  const std::string wanted = path_.filename().string() + std::string(ending);
  // The exact spelling wins without a scan. With no folder there is nothing to scan, so the plain
  // name is returned.
  if (!folder_ || folder_.status(wanted)) return path_ / wanted;
  // The one entry that differs only in letter case, as CharacterFile finds it.
  tk::CaseMatch match(wanted);
  for (const std::string& entry : folder_.entries()) match.see(entry);
  return path_ / match.found().value_or(wanted);
}

fs::path OpenCharacter::realPath(const tk::FilePath& path) const {
  const auto real = tk::realPathBelow(path, data_.characters());
  if (!real) LeadsOutside(data_, name_, path);
  return *real;
}

namespace {

// The part of `path` below `folder`, when it lies there.
std::optional<fs::path> Below(const fs::path& path, const fs::path& folder) {
  // Compares whole components, so "Воин2/x" is not below "Воин". "Воин/Equipement/a" below "Воин"
  // gives "Equipement/a"; equal paths give an empty rest, not nullopt, which the callers test for.
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    if (p == path.end() || *p != *f) return std::nullopt;
  fs::path rest;
  for (; p != path.end(); ++p) rest /= *p;
  return rest;
}

}  // namespace

tk::InputFile OpenCharacter::read(const tk::FilePath& path) const {
  const fs::path real = realPath(tk::resolveCase(path));
  if (!characters_) throw tk::OpenError(path, ENOENT);
  // Files really inside the character's folder go through the handle already open. A
  // "Воин/Воин.JPG" linked to "Маг/Маг.JPG" has no rest below "Воин" and is opened from
  // characters_ instead.
  if (folder_)
    if (const auto rest = Below(real, real_); rest && !rest->empty()) return tk::InputFile(folder_, *rest, path);
  return tk::InputFile(characters_, real, path);
}

std::optional<tk::Folder> OpenCharacter::openFolder(const tk::FilePath& path) const {
  const fs::path real = realPath(tk::resolveCase(path));
  // Missing folders give nothing here, where read throws, but a path leading outside has already
  // thrown above.
  if (!characters_) return std::nullopt;
  try {
    if (folder_)
      if (const auto rest = Below(real, real_); rest && !rest->empty()) return folder_.below(*rest, path);
    return characters_.below(real, path);
  } catch (const tk::OpenError& e) {
    if (e.code() == ENOENT || e.code() == ENOTDIR) return std::nullopt;
    throw;
  }
}

}  // namespace velloran
