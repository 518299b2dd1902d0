#include "files/hero_lock.h"

#include <string>

#include "toolkit/error.h"

namespace velloran {

HeroLock LockHero(const DataFolder& data, std::string_view name) {
  HeroLock lock = tk::FileLock::tryTake(HeroLockFile(data, name));
  if (!lock.held()) throw tk::Error("Герой " + std::string(name) + " уже в игре.");
  return lock;
}

bool HeroInPlay(const DataFolder& data, std::string_view name) {
  return tk::FileLock::heldElsewhere(HeroLockFile(data, name));
}

}  // namespace velloran
