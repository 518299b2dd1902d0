// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/item_editor.h"

#include "files/character_reading.h"
#include "files/paths.h"
#include "toolkit/input_file.h"
#include "workshop/errors.h"
#include "workshop/names.h"
#include "workshop/shown.h"

namespace workshop {
namespace {

namespace fs = std::filesystem;

// Holds the state of one item while it is edited and answers the dialog's questions from it. The
// constructor copies the name, picture path and values of an existing item; an empty previous name
// marks a new one. Problems and warnings are worked out afresh from the current values at each
// call, so the setters have nothing to refresh. The same check that canSave reports is run again
// by save before it hands everything to SaveItem. The preview writes nothing: it lays the edited
// files over the saved ones in memory and asks what the battle would show.
bool Fits(const velloran::EquipmentSlot& slot, char kind) {
  return slot.kinds.find(static_cast<unsigned char>(kind)) != std::u32string_view::npos;
}

std::string Trimmed(const std::string& text) {
  // "  12 " has its first other character at 2 and its last at 3, so 2 characters are kept. Text
  // of blanks alone gives an empty string.
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a link to a picture is not a regular file here. A
  // failed look also gives false.
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

}  // namespace

// The slot is kept by reference and must outlive the editor. The item is copied from here and not
// needed afterwards.
ItemEditor::ItemEditor(fs::path data, std::string character, const velloran::EquipmentSlot& slot, const ItemEntry* item)
    : data_(std::move(data)), character_(std::move(character)), slot_(slot) {
  if (item) {
    previousName_ = item->name;
    pictureFile_ = item->picture;
    values_ = velloran::ValuesOf(item->reading);
  } else {
    // A new item starts with the slot's first kind, so the slot must have at least one.
    values_.kind = static_cast<char>(slot.kinds.front());
  }
  name_ = previousName_;
  // The file's own kind first when the slot does not take it: shown as it is.
  if (!Fits(slot, values_.kind)) {
    const std::string_view word = KindTitle(values_.kind);
    kinds_.push_back(
        {values_.kind,
         (word.empty() ? "вид «" + std::string(1, values_.kind) + "»" : std::string(word)) + " — не для этой ячейки",
         false});
  }
  for (char32_t k : slot.kinds)
    kinds_.push_back({static_cast<char>(k), std::string(KindTitle(static_cast<char>(k))), true});
}

std::string ItemEditor::title() const {
  return std::string(SlotTitle(slot_)) + ": " + (isNew() ? std::string("новый предмет") : previousName_);
}

void ItemEditor::setText(tk::Name field, const std::string& text) {
  values_.*ItemFieldOf(field).member = Trimmed(text);
}

bool ItemEditor::hasPicture() const { return !picture_.empty() || (!isNew() && IsRegularFile(pictureFile_)); }

ShownPicture ItemEditor::readPicture(tk::PictureBudget& budget) const {
  const auto [width, height] = pictureSize();
  return ReadItemPicture(data_, character_, pictureFile_, width, height, budget);
}

std::optional<std::string> ItemEditor::nameProblem() const {
  // A kept name is the file's own: the game reads it, whatever it is.
  if (!isNew() && name_ == previousName_) return std::nullopt;
  return NewItemNameProblem(SlotFolder(data_, character_, slot_), name_, previousName_);
}

std::optional<std::string> ItemEditor::fieldProblem(tk::Name field) const {
  // A value the current kind does not have raises no complaint, even if text typed under another
  // kind is still kept.
  if (!shows(field)) return std::nullopt;
  for (const auto& [f, problem] : ItemFieldProblems(values_))
    if (f == field) return problem;
  return std::nullopt;
}

// The order decides which message is shown: name, then kind and values, then picture.
std::optional<std::string> ItemEditor::firstProblem() const {
  if (auto problem = nameProblem()) return problem;
  if (auto problem = ItemProblem(slot_, values_)) return problem;
  if (!hasPicture()) return std::string(PictureMissing);
  return std::nullopt;
}

std::optional<std::string> ItemEditor::problem() const {
  // While a new item has no name, only its kind and values are spoken of; a missing picture waits
  // too. canSave asks firstProblem, which leaves nothing out.
  if (isNew() && name_.empty()) {
    if (auto problem = ItemProblem(slot_, values_)) return problem;
    return std::nullopt;
  }
  return firstProblem();
}

std::optional<std::string> ItemEditor::warning() const {
  // An attack refused already needs no second word.
  if (fieldProblem(velloran::Field::MinAt) || fieldProblem(velloran::Field::MaxAt)) return std::nullopt;
  return ItemWarning(values_);
}

bool ItemEditor::canSave() const { return !firstProblem(); }

std::optional<FileOverrides> ItemEditor::previewOverrides() const {
  // A missing picture is not a ground for refusal here, unlike in save: the preview can show what
  // comes of it.
  if (name_.empty() || nameProblem() || ItemProblem(slot_, values_)) return std::nullopt;
  const fs::path folder = fs::path(velloran::EquipmentFolderName) / std::string(slot_.folder);
  auto file = [&](const std::string& name, std::string_view ending) { return folder / (name + std::string(ending)); };
  FileOverrides overrides;
  // After a rename the two old paths are overlaid as well, so that the preview does not meet the
  // saved item beside the edited one.
  if (!isNew() && previousName_ != name_) {
    overrides[file(previousName_, velloran::ItemEnding)] = "";
    overrides[file(previousName_, velloran::ItemPictureEnding)] = "";
  }
  overrides[file(name_, velloran::ItemEnding)] = velloran::ItemBytes(values_);
  std::string picture = picture_;
  // A newly chosen picture wins. Otherwise the saved one is read from its old path and laid under
  // the new name.
  if (picture.empty() && !isNew() && IsRegularFile(pictureFile_)) {
    try {
      const velloran::DataFolder data(data_);
      picture = velloran::ReadCharacterBytes(velloran::OpenCharacter::Open(data, character_),
                                             data.folder() / pictureFile_.lexically_relative(data_));
    } catch (const std::exception&) {
      // Without it the preview says what the game would: the picture cannot be opened.
    }
  }
  if (!picture.empty()) overrides[file(name_, velloran::ItemPictureEnding)] = picture;
  return overrides;
}

std::string ItemEditor::previewHint() const {
  const auto overrides = previewOverrides();
  if (!overrides) return "—";
  const BattleStart start = PreviewBattleStart(data_, character_, *overrides);
  // The slot must be one of EquipmentSlots, as the search ends only at a match. Its position there
  // is also its position in the hints.
  std::size_t index = 0;
  while (velloran::EquipmentSlots[index].folder != slot_.folder) ++index;
  const std::string& hint = start.hints[index];
  if (!start.error.empty()) return StartRefusal(start);
  if (hint.empty()) return "Ячейка пуста: игра не наденет этот предмет.";
  // The hint begins with the name of the item worn, then a line break.
  if (hint.rfind(name_ + "\r", 0) != 0) return "Игра наденет другой предмет этой ячейки (первый по алфавиту):\r" + hint;
  return hint;
}

void ItemEditor::save() const {
  // Refuses before any file is touched. An empty picture in the change tells SaveItem to keep the
  // item's own.
  if (auto problem = firstProblem()) throw Refusal(*problem);
  SaveItem(data_, character_, slot_, {name_, previousName_, values_, picture_});
}

}  // namespace workshop
