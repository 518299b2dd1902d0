// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <utility>

#include "files/data_folder.h"
#include "files/item.h"
#include "files/paths.h"
#include "toolkit/case_fold.h"
#include "toolkit/system_reason.h"
#include "toolkit/utf8.h"

namespace workshop {
namespace {

// Puts errors into Russian for the maker. ReasonOf goes by the exception's type first: a system
// error is worded from its number, lack of memory has its own phrase, and the text of other errors
// goes through InRussian. InRussian lets empty and Russian text pass and hands the rest to Fault,
// which matches it against the known English forms. Fault leans on three helpers: Quoted cuts out
// the path and the platform's words, CodeOf turns those words back into an error number, and
// KindOf picks a noun by the path.
bool StartsInRussian(std::string_view text) {
  const std::u32string letters = tk::codePoints(text);
  return !letters.empty() && letters.front() >= U'\u0400' && letters.front() <= U'\u04FF';
}

// What a file is to a maker, by where it lies: its name, and the same after "нет".
struct FileKind {
  const char* nominative;
  const char* genitive;
};

// Both the path and the endings are case-folded, so the spelling on disk does not matter. Anything
// with another ending is plainly "файл".
FileKind KindOf(std::string_view path) {
  const std::string folded = tk::foldCase(std::string(path));
  auto endsWith = [&](std::string_view ending) { return folded.ends_with(tk::foldCase(std::string(ending))); };
  if (endsWith(velloran::RecordEnding)) return {"файл персонажа", "файла персонажа"};
  if (endsWith(velloran::ChronicleEnding)) return {"летопись", "летописи"};
  if (endsWith(velloran::ItemEnding)) return {"файл предмета", "файла предмета"};
  const bool item =
      folded.find("/" + tk::foldCase(std::string(velloran::EquipmentFolderName)) + "/") != std::string::npos;
  // An item's picture and a portrait share this ending; only the equipment folder somewhere above
  // the file tells them apart.
  if (endsWith(velloran::ItemPictureEnding))
    return item ? FileKind{"картинка предмета", "картинки предмета"} : FileKind{"портрет", "портрета"};
  return {"файл", "файла"};
}

// The error number whose words the platform gave, or 0.
int CodeOf(std::string_view words) {
  // strerror answers in the current locale, so the words match only if they were made under the
  // same one. Words that fit none of the codes 1 to 133 give 0, and callers then leave the reason
  // out.
  for (int code = 1; code < 134; ++code)
    if (words == std::strerror(code)) return code;
  return 0;
}

// "<start>"<path>". <words>": the path and the words, when the message has that form.
std::optional<std::pair<std::string, std::string>> Quoted(std::string_view message, std::string_view start) {
  if (!message.starts_with(start)) return std::nullopt;
  const std::string_view rest = message.substr(start.size());
  // The last `". ` is taken, as the path may hold one too. In `"a.hed". No` it stands at 6: the
  // path is the 5 characters from 1, the words begin at 9.
  const std::size_t end = rest.rfind("\". ");
  if (rest.empty() || rest.front() != '"' || end == std::string_view::npos || end == 0) return std::nullopt;
  return std::pair{std::string(rest.substr(1, end - 1)), std::string(rest.substr(end + 3))};
}

std::string FileName(const std::string& path) { return "«" + std::filesystem::path(path).filename().string() + "»"; }

// The fault in Russian, from the forms of the platform's messages the game keeps.
std::string Fault(std::string_view message) {
  if (message == "File not found") return "нет файла персонажа";
  if (const auto open = Quoted(message, "Cannot open file ")) {
    const FileKind kind = KindOf(open->first);
    const int code = CodeOf(open->second);
    // "нет" needs the genitive; the other sentences take the nominative as their subject.
    if (code == ENOENT) return std::string("нет ") + kind.genitive + " " + FileName(open->first);
    return std::string(kind.nominative) + " " + FileName(open->first) + " не открывается" +
           (code ? ": " + tk::systemReason(code) : std::string());
  }
  if (const auto read = Quoted(message, "Cannot read file "))
    return std::string(KindOf(read->first).nominative) + " " + FileName(read->first) + " не читается" +
           (CodeOf(read->second) ? ": " + tk::systemReason(CodeOf(read->second)) : std::string());
  if (const auto picture = Quoted(message, "Cannot read picture "))
    return std::string(KindOf(picture->first).nominative) + " " + FileName(picture->first) +
           " не читается: это не картинка JPEG, или она повреждена";
  if (Quoted(message, "Cannot create file ")) return "нет папки персонажа";
  constexpr std::string_view NotInteger = "' is not a valid integer value";
  if (message.ends_with(NotInteger)) {
    std::string_view rest = message.substr(0, message.size() - NotInteger.size());
    std::string where;
    // "\"<file>\", line <n>: '<text>": a line of a character file.
    if (const std::size_t line = rest.find("\", line "); line != std::string_view::npos && rest.starts_with("\"")) {
      const std::string file(rest.substr(1, line - 1));
      rest = rest.substr(line + 8);
      const std::size_t colon = rest.find(": '");
      if (colon == std::string_view::npos) return "значение не целое число";
      where = "строка " + std::string(rest.substr(0, colon)) + " файла " + FileName(file) + ": ";
      // Skips the colon and the space but leaves the apostrophe, which is stripped below for both
      // forms of the message.
      rest = rest.substr(colon + 2);
    }
    if (rest.starts_with("'")) rest.remove_prefix(1);
    return where + "значение «" + std::string(rest) + "» — не целое число";
  }
  // Little is lost by so bare a word: InRussian puts the original message after it.
  return "ошибка";
}

}  // namespace

std::string InRussian(std::string_view message) {
  if (message.empty() || StartsInRussian(message)) return std::string(message);
  return Fault(message) + " (игра: «" + std::string(message) + "»)";
}

std::string ReasonOf(const std::exception& error) {
  if (const auto* system = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
    return tk::systemReason(system->code().value());
  if (const auto* system = dynamic_cast<const std::system_error*>(&error))
    return tk::systemReason(system->code().value());
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "не хватает памяти";
  return InRussian(error.what());
}

}  // namespace workshop
