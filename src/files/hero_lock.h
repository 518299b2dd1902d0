#pragma once
// One game at a time per hero: a lock file in the hero's folder, ".<folder>.lock"
// (the folder's own spelling, so every letter case of a name shares one lock).
#include <filesystem>
#include <string_view>

#include "files/character_paths.h"
#include "toolkit/file_lock.h"

namespace velloran {

// Held while a game plays the hero; the system releases it when the process dies.
using HeroLock = tk::FileLock;

// <root>/<folder>/.<folder>.lock, the folder's letter case resolved.
std::filesystem::path HeroLockFile(std::string_view name, const std::filesystem::path& root = CharactersRoot);
// Takes the hero's lock, or throws tk::Error("Герой " + name + " уже в игре.").
// A folder where the lock file cannot be made throws that file error.
HeroLock LockHero(std::string_view name, const std::filesystem::path& root = CharactersRoot);
// Whether another process (or another lock of this one) holds the hero's lock
// now. It takes a shared lock for an instant, which LockHero waits out.
bool HeroInPlay(std::string_view name, const std::filesystem::path& root = CharactersRoot);

}  // namespace velloran
