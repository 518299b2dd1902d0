// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program-wide values of one run of the game and the four windows that own
// the rest of its state. Every rule receives the world and reads what it needs.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "files/character_record.h"
#include "files/chronicle.h"
#include "files/paths.h"
#include "sheet/character_sheet.h"
#include "toolkit/application.h"
#include "toolkit/file_lock.h"

namespace velloran {

// The battle record; it lives with the battle window.
struct BattleState {
  std::int32_t Distance = 2;
  std::int32_t HeroTurn = 1;
  bool HeroDefending = false;
  bool MonsterDefending = false;
  std::int32_t HeroStrengthTurns = 0;
  std::int32_t HeroProtectionTurns = 0;
  std::int32_t HeroHasteTurns = 0;
  std::int32_t MonsterStrengthTurns = 0;
  std::int32_t MonsterProtectionTurns = 0;
  std::int32_t MonsterHasteTurns = 0;
};

struct World {
  World(tk::Application& application, DataFolder dataFolder)
      : app(application), data(std::move(dataFolder)), heroData(data), monsterData(data) {}
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  tk::Application& app;
  // The folder the game plays in: every character is read from and saved into
  // its Characters folder.
  const DataFolder data;
  // Where each side is loaded from: the same folder, but in a network duel,
  // where the other player's character comes into a private folder (the
  // guest's Monster on the host, the host's hero on the guest).
  DataFolder heroData;
  DataFolder monsterData;
  // The hero is this game's own to lock and save: not the host's on a guest.
  bool playsOwnHero() const { return heroData.root() == data.root(); }
  // Created in this order: Form3 (start dialog, the main window), Form2 (the
  // hero's sheet), Form1 (battle), Form4 (the Monster's sheet).
  tk::Form* Form1 = nullptr;
  tk::Form* Form2 = nullptr;
  tk::Form* Form3 = nullptr;
  tk::Form* Form4 = nullptr;

  EquipmentBonus HeroBonus;
  EquipmentBonus MonsterBonus;
  bool TwoHanded = false;
  bool HeroHasBow = false;
  bool MonsterHasBow = false;
  std::int32_t HealPotions = 0;
  std::int32_t ManaPotions = 0;
  CharacterRecord CharacterLines;  // lines 1..19 at indices 0..18
  BattleState battle;

  // The lock on the hero this game plays, held from its start's first read
  // until the program ends; a start that is refused releases it.
  tk::FileLock heroLock;
  // The hero's folder as the start opened it, once: the saves write there.
  std::optional<OpenCharacter> heroFolder;
  std::optional<HeroChronicle> heroChronicle;

  std::optional<CharacterSheet> heroSheet;     // on Form2
  std::optional<CharacterSheet> monsterSheet;  // on Form4
  const CharacterSheet& hero() const { return *heroSheet; }
  const CharacterSheet& monster() const { return *monsterSheet; }
};

}  // namespace velloran
