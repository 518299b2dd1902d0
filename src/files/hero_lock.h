// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One game at a time per hero: the lock file in the hero's folder (see
// HeroLockFile), held while a game plays the hero.
#include <string_view>

#include "files/paths.h"
#include "toolkit/file_lock.h"

namespace velloran {

// The system releases it when the process dies.
using HeroLock = tk::FileLock;

// Takes the hero's lock, or throws tk::Error("Герой " + name + " уже в игре.").
// A folder where the lock file cannot be made throws that file error.
HeroLock LockHero(const DataFolder& data, std::string_view name);
// The same in the hero's folder opened before.
HeroLock LockHero(const OpenCharacter& hero);
// Holds `lock` on the character, before its files are read: a lock already
// held on it is kept (taking it again would let go of it for an instant),
// another is let go first. A character without a folder has nothing to guard.
void HoldHeroLock(HeroLock& lock, const OpenCharacter& character);
// Whether another process (or another lock of this one) holds the hero's lock
// now. It takes a shared lock for an instant, which LockHero waits out.
bool HeroInPlay(const DataFolder& data, std::string_view name);

}  // namespace velloran
