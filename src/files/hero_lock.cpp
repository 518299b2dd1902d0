#include "files/hero_lock.h"

#include <string>

#include "toolkit/error.h"

namespace velloran {

std::filesystem::path HeroLockFile(std::string_view name, const std::filesystem::path& root) {
  const std::filesystem::path folder = CharacterFolder(name, root);
  return folder / ("." + folder.filename().string() + ".lock");
}

HeroLock LockHero(std::string_view name, const std::filesystem::path& root) {
  HeroLock lock = tk::FileLock::tryTake(HeroLockFile(name, root));
  if (!lock.held()) throw tk::Error("Герой " + std::string(name) + " уже в игре.");
  return lock;
}

bool HeroInPlay(std::string_view name, const std::filesystem::path& root) {
  return tk::FileLock::heldElsewhere(HeroLockFile(name, root));
}

}  // namespace velloran
