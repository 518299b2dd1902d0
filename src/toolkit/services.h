// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform services the game uses, behind small interfaces so that tests
// and the scripted driver can stand in for them.
#include <cstdint>
#include <deque>
#include <string>

#include "toolkit/date_time.h"

namespace tk {

class MessageService {
 public:
  virtual ~MessageService() = default;
  // A modal box with one OK button; returns when it is closed.
  virtual void message(const std::string& title, const std::string& text) = 0;
  // The default error box.
  virtual void error(const std::string& title, const std::string& text) = 0;
  // A modal question with the buttons "Да" and "Нет"; true for "Да". Closing
  // the box without choosing answers "Нет".
  virtual bool question(const std::string& title, const std::string& text) = 0;
};

// Shows nothing and answers every question "Нет": for a headless game whose
// boxes no one reads (a preview, a probe, a benchmark, a fuzzer).
class SilentMessages : public MessageService {
 public:
  void message(const std::string&, const std::string&) override {}
  void error(const std::string&, const std::string&) override {}
  bool question(const std::string&, const std::string&) override { return false; }
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() = 0;
  // A high-resolution counter, used to re-seed the random generator.
  virtual std::uint64_t counter() = 0;
};

class SystemClock : public Clock {
 public:
  DateTime now() override;
  std::uint64_t counter() override;
};

// A clock whose date and time are set by hand; its counter still moves.
class FixedClock : public Clock {
 public:
  DateTime time;
  std::uint64_t ticks = 1;
  DateTime now() override { return time; }
  std::uint64_t counter() override { return ticks++; }
};

class Random {
 public:
  virtual ~Random() = default;
  // An integer in 0..n-1; 0 for n <= 0.
  virtual std::int32_t next(std::int32_t n) = 0;
  // Re-seeds from the clock's counter.
  virtual void reseed(std::uint64_t counter) = 0;
};

// The generator an application draws from: the program's own, or for a while
// another put in its place (a network duel's, which both sides share).
class RandomSlot : public Random {
 public:
  explicit RandomSlot(Random& own) : own_(own), current_(&own) {}
  std::int32_t next(std::int32_t n) override { return current_->next(n); }
  void reseed(std::uint64_t counter) override { current_->reseed(counter); }
  // Draws come from `other` until restore(); it must outlive that.
  void use(Random& other) { current_ = &other; }
  void restore() { current_ = &own_; }
  Random& current() const { return *current_; }

 private:
  Random& own_;
  Random* current_;
};

// A linear congruential generator of the classic desktop kind.
class LinearRandom : public Random {
 public:
  explicit LinearRandom(std::uint32_t seed = 0) : seed_(seed) {}
  std::int32_t next(std::int32_t n) override;
  void reseed(std::uint64_t counter) override;
  std::uint32_t seed() const { return seed_; }

 private:
  std::uint32_t seed_;
};

// Hands out queued values first (each taken modulo n), then falls back to the
// generator. Draws with n <= 0 yield 0 and take nothing. Re-seeding only
// touches the generator, so queued values stay in force.
class ScriptedRandom : public Random {
 public:
  explicit ScriptedRandom(Random& fallback) : fallback_(fallback) {}
  std::deque<std::int64_t> queue;
  std::int32_t next(std::int32_t n) override;
  void reseed(std::uint64_t counter) override { fallback_.reseed(counter); }

 private:
  Random& fallback_;
};

}  // namespace tk
