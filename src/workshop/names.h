// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names the workshop gives to characters and items: the game's own rules, a
// few of the workshop's for names a maker could not tell apart (blank, a space
// at either end, only dots), and a name already taken in any letter case
// refused. What the game already reads is read on; these rules are for names
// the workshop makes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace workshop {

// Why the workshop will not give a file the name `name` + `ending`, in
// Russian, naming the one rule broken and quoting the name as typed; or nothing.
std::optional<std::string> NameProblem(std::string_view name, std::string_view ending);

// Why a new character cannot be called `name`, in Russian, or nothing.
// `renaming` is the folder being renamed, which does not count as taken.
std::optional<std::string> NewCharacterNameProblem(const std::filesystem::path& charactersRoot, std::string_view name,
                                                   std::string_view renaming = {});

// Why an item in `slotFolder` cannot be called `name` (without ".wep").
std::optional<std::string> NewItemNameProblem(const std::filesystem::path& slotFolder, std::string_view name,
                                              std::string_view renaming = {});

// The entry of `folder` whose name equals `name` in any letter case, if any.
std::optional<std::string> TakenName(const std::filesystem::path& folder, std::string_view name,
                                     std::string_view ending = {});

}  // namespace workshop
