// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/services.h"

#include <chrono>
#include <ctime>

namespace tk {

DateTime SystemClock::now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // std::tm counts years from 1900 and months from 0.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::uint64_t SystemClock::counter() {
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::int32_t LinearRandom::next(std::int32_t n) {
  if (n <= 0) return 0;
  seed_ = seed_ * 134775813u + 1u;
  // The high half of the 64-bit product scales the seed to 0..n-1: a seed of 0x80000000 with n =
  // 10 gives 5.
  return static_cast<std::int32_t>((std::uint64_t{seed_} * static_cast<std::uint32_t>(n)) >> 32);
}

// Folds the upper half in, so that all 64 bits affect the seed.
void LinearRandom::reseed(std::uint64_t counter) { seed_ = static_cast<std::uint32_t>(counter ^ (counter >> 32)); }

std::int32_t ScriptedRandom::next(std::int32_t n) {
  if (n <= 0) return 0;
  if (!queue.empty()) {
    const std::int64_t v = queue.front();
    queue.pop_front();
    // The remainder of a negative value is negative, hence the second step: -1 with n = 10 gives
    // -1, then 9.
    const std::int64_t m = ((v % n) + n) % n;
    return static_cast<std::int32_t>(m);
  }
  return fallback_.next(n);
}

}  // namespace tk
