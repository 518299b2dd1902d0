// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names the workshop gives to characters and items: the game's own rules, a
// few of the workshop's for names a maker could not tell apart (blank, a space
// at either end, only dots), and a name already taken in any letter case
// refused. What the game already reads is read on; these rules are for names
// the workshop makes.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace workshop {

// Why the workshop will not give a file the name `name` + `ending`, in
// Russian, naming the one rule broken and quoting the name as typed; or nothing.
std::optional<std::string> NameProblem(std::string_view name, std::string_view ending);

// The marks the character list puts after a name; a name cannot end with one,
// or the list would show it as another character's.
inline constexpr std::string_view TemplateMark = " (образец)";
inline constexpr std::string_view InPlayMark = " (в игре)";

// Why a new character cannot be called `name`, in Russian, or nothing.
// `renaming` is the folder being renamed, which does not count as taken.
std::optional<std::string> NewCharacterNameProblem(const std::filesystem::path& charactersRoot, std::string_view name,
                                                   std::string_view renaming = {});

// Why an item in `slotFolder` cannot be called `name` (without ".wep").
std::optional<std::string> NewItemNameProblem(const std::filesystem::path& slotFolder, std::string_view name,
                                              std::string_view renaming = {});

// How much of a name the battle window shows, when it is longer than the
// label above the portrait: the label shows its middle, cut at both sides.
// `width` measures a text in pixels in the label's font (FighterNameLabel).
// Nothing when the whole name shows.
using TextWidth = std::function<int(std::string_view text)>;
std::optional<std::string> BattleWindowNameNote(std::string_view name, const TextWidth& width);

// What a name field says of the length left, close to the longest name a
// file takes: "Ещё 3 буквы" and, at the end, why it stops. Nothing while the
// name is well within it.
std::optional<std::string> NameLengthNote(std::string_view name);

// The entry of `folder` whose name equals `name` in any letter case, if any.
std::optional<std::string> TakenName(const std::filesystem::path& folder, std::string_view name,
                                     std::string_view ending = {});

}  // namespace workshop
