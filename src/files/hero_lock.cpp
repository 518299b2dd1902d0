// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/hero_lock.h"

#include <string>

#include "toolkit/error.h"
#include "toolkit/folder.h"

namespace velloran {

namespace {

// Turns a failed try for a hero's lock into the error the player sees, so a caller of LockHero
// either holds the lock or gets an exception. HoldHeroLock changes heroes through the
// OpenCharacter overload.
HeroLock Held(HeroLock lock, std::string_view name) {
  if (!lock.held()) throw tk::Error("Герой " + std::string(name) + " уже в игре.");
  return lock;
}

}  // namespace

HeroLock LockHero(const DataFolder& data, std::string_view name) {
  return Held(tk::FileLock::tryTake(HeroLockFile(data, name)), name);
}

HeroLock LockHero(const OpenCharacter& hero) {
  const tk::FilePath file = HeroLockFile(hero.data(), hero.name());
  return Held(tk::FileLock::tryTake(hero.folder(file), file.filename()), hero.name());
}

void HoldHeroLock(HeroLock& lock, const OpenCharacter& character) {
  if (lock.held() && lock.path() == HeroLockFile(character.data(), character.name())) return;
  // Let go before the new try, so `lock` holds nothing when LockHero throws or the character has
  // no folder.
  lock.release();
  if (character.exists()) lock = LockHero(character);
}

bool HeroInPlay(const DataFolder& data, std::string_view name) {
  return tk::FileLock::heldElsewhere(HeroLockFile(data, name));
}

}  // namespace velloran
