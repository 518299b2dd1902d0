// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/character_editor.h"

#include "files/character_record.h"
#include "files/names.h"
#include "files/paths.h"
#include "workshop/errors.h"
#include "workshop/record.h"

namespace workshop {
namespace {

namespace fs = std::filesystem;

// Each label gets guillemets and a comma before the next one: two lines give «A», «B». An empty
// vector gives an empty string, so reload() checks for that before it adds brackets.
std::string Listed(const std::vector<int>& lines) {
  std::string text;
  for (int line : lines) text += (text.empty() ? "«" : ", «") + std::string(FieldLabel(line)) + "»";
  return text;
}

}  // namespace

// The lambda runs once, on the first call; the rows then live as long as the program, so the
// returned reference stays valid.
const std::vector<FieldRow>& CharacterFieldRows() {
  static const std::vector<FieldRow> rows = [] {
    std::vector<FieldRow> made;
    for (const velloran::RecordLine& line : velloran::RecordLines) {
      if (line.number < velloran::FirstValueLine) continue;
      if (line.part == velloran::PlainPart::Second && !made.empty() && made.back().first == line.number - 1)
        made.back().second = line.number;
      else
        made.push_back({line.number, 0});
    }
    return made;
  }();
  return rows;
}

std::string_view FieldLabel(int line) { return velloran::RecordLineAt(line).russian; }

CharacterEditor::CharacterEditor(fs::path data) : data_(std::move(data)) {}

void CharacterEditor::open(const std::string& name) {
  name_ = name;
  read();
  // This replaces any note from read(), so a hero in play is reported as such even when its file
  // does not decode.
  if (entry_ && entry_->inPlay) note_ = *WriteRefusal(data_, name_);
}

void CharacterEditor::read() {
  aside_.clear();
  asidePortrait_.clear();
  portrait_.clear();
  note_.clear();
  saved_.clear();
  entry_ = name_.empty() ? std::nullopt : ReadCharacter(data_, name_);
  loaded_ = entry_ && entry_->values ? *entry_->values : RecordValues{};
  if (name_.empty()) return;
  if (!entry_)
    note_ = "Персонажа «" + velloran::ShownName(name_) + "» больше нет в папке данных.";
  else if (!entry_->values)
    note_ = "Файл персонажа не читается: " + InRussian(entry_->problem);
  // With typed_ equal to loaded_, edits() is empty and the page is clean until setText() changes a
  // value.
  typed_ = loaded_;
}

bool CharacterEditor::readOnly() const { return !entry_ || !entry_->values || entry_->inPlay; }

// The base stored with each edit is the file's value at this moment; reload() compares it with the
// file read later to tell whether the game changed that line.
std::map<int, CharacterEditor::Edit> CharacterEditor::edits() const {
  std::map<int, Edit> changed;
  for (const FieldRow& row : CharacterFieldRows())
    for (int line : {row.first, row.second})
      if (line && typed_.value(line) != loaded_.value(line)) changed[line] = {loaded_.value(line), typed_.value(line)};
  return changed;
}

void CharacterEditor::reload() {
  // Edits are copied out before read(), which clears them. A line both kept aside and changed on
  // the page takes the page's edit.
  std::map<int, Edit> kept = aside_;
  for (const auto& [line, edit] : edits()) kept[line] = edit;
  std::string portrait = portrait_.empty() ? asidePortrait_ : portrait_;
  const bool wasAside = !aside_.empty() || !asidePortrait_.empty();
  read();
  if (readOnly()) {
    aside_ = std::move(kept);
    asidePortrait_ = std::move(portrait);
    if (entry_ && entry_->inPlay) note_ = *WriteRefusal(data_, name_);
    if (!aside_.empty() || !asidePortrait_.empty()) {
      std::vector<int> lines;
      for (const auto& [line, edit] : aside_) lines.push_back(line);
      note_ += std::string(note_.empty() ? "" : " ") + "Несохранённые изменения" +
               (lines.empty() ? std::string(" портрета") : " (" + Listed(lines) + ")") +
               " отложены: они вернутся, когда персонажа снова можно будет править.";
    }
    return;
  }
  // Back on the file as it now is; a value the game changed meanwhile keeps the game's.
  std::vector<int> lost;
  // A three-way merge for each line. With base "10" and typed "50": a file still at "10" gets "50"
  // back on the page; a file now at "25" keeps "25" and the line is reported as lost; a file
  // already at "50" needs nothing.
  for (const auto& [line, edit] : kept) {
    if (loaded_.value(line) == edit.base)
      typed_.value(line) = edit.typed;
    else if (loaded_.value(line) != edit.typed)
      lost.push_back(line);
  }
  portrait_ = std::move(portrait);
  // What the note says of them is what «Сохранить» then allows.
  if (wasAside && !dirty())
    note_ =
        lost.empty() ? "Отложенные изменения уже в файле: сохранять нечего." : "Отложенные изменения не возвращены.";
  else if (wasAside && problems().empty())
    note_ = "Отложенные изменения возвращены: сохраните их кнопкой «Сохранить».";
  else if (wasAside)
    note_ = "Отложенные изменения возвращены, но сохранить их можно, лишь исправив отмеченные значения.";
  if (!lost.empty())
    note_ += std::string(note_.empty() ? "" : " ") + "Игра сама изменила " + Listed(lost) +
             ": там теперь значения из файла, а не ваши.";
}

void CharacterEditor::setText(int line, std::string text) {
  typed_.value(line) = std::move(text);
  saved_.clear();
}

std::optional<std::string> CharacterEditor::problem(int line) const { return FieldProblem(line, typed_.value(line)); }

std::vector<std::string> CharacterEditor::problems() const {
  std::vector<std::string> all;
  for (const FieldRow& row : CharacterFieldRows())
    for (int line : {row.first, row.second})
      if (line)
        if (auto p = problem(line)) all.push_back(*p);
  return all;
}

void CharacterEditor::setPortrait(std::string jpeg) {
  portrait_ = std::move(jpeg);
  saved_.clear();
}

// A new portrait alone makes the page dirty, since it is held apart from the record's values.
bool CharacterEditor::dirty() const { return !readOnly() && (typed_ != loaded_ || !portrait_.empty()); }

std::optional<FileOverrides> CharacterEditor::previewOverrides() const {
  if (!problems().empty()) return std::nullopt;
  FileOverrides overrides{{name_ + std::string(velloran::RecordEnding), RecordFileBytes(typed_)}};
  if (!portrait_.empty()) overrides[name_ + std::string(velloran::PortraitEnding)] = portrait_;
  return overrides;
}

void CharacterEditor::save() {
  if (readOnly()) throw Refusal(note_.empty() ? "Этого персонажа сейчас нельзя сохранить." : note_);
  // Passing loaded_ lets SaveCharacter compare the file with what this page started from and
  // refuse when they differ.
  SaveCharacter(data_, name_, typed_, portrait_, &loaded_);
  // Must be noted before open(), which clears portrait_; saved_ is set after open() for the same
  // reason.
  const bool withPortrait = !portrait_.empty();
  open(name_);
  const velloran::DataFolder folder(data_);
  auto file = [&](std::string_view ending) {
    return "«" + velloran::ShownName(velloran::CharacterFile(folder, name_, ending).filename().string()) + "»";
  };
  saved_ = withPortrait
               ? "Файлы " + file(velloran::RecordEnding) + " и " + file(velloran::PortraitEnding) + " сохранены."
               : "Файл " + file(velloran::RecordEnding) + " сохранён.";
}

}  // namespace workshop
