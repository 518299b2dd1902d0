// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both sides of a duel change in the game, and what both games run alike:
// every click of the battle with the turn controller's bookkeeping at each turn
// change, and the digest the two compare after it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/world.h"
#include "net/duel_seed.h"
#include "net/link.h"
#include "net/messages.h"
#include "toolkit/name.h"

namespace velloran {

// Manual control for good, the timer's bookkeeping being the duel's: the
// battle timer never runs, the check box stays hidden ("#" shows nothing), and
// the hidden command line is not available.
void PrepareDuelGame(World& world);

// The battle was decided: CheckDeath hides every action button, and the two
// defend buttons are shown from the start until then.
bool BattleDecided(const World& world);

// The buttons each player clicks: the host's the hero's, the guest's the Monster's.
std::vector<std::string> HeroButtonNames();
std::vector<std::string> MonsterButtonNames();

// One click of either player, as both games run it: the button's own action,
// if the button is shown, then what the battle timer does at a turn change.
// When the hero hands the turn over (and the battle goes on), the Monster's
// turn begins as a tick begins it; when the Monster hands it back, the tick's
// closing bookkeeping follows. So the same clicks and draws give what the
// game against the computer gives when its Monster chose those actions.
void RunDuelClick(World& world, std::string_view button);

// A digest of everything the battle's rules read or write: the battle record,
// both sheets, the action points, the log and the chronicle, which buttons are
// shown, the equipment totals, the reserves, and where the draws stand.
net::BattleDigest BattleDigestOf(const World& world, const net::SharedRandom& draws);

// Puts the duel's generator in the game's place while it lives.
class SharedDraws {
 public:
  SharedDraws(World& world, const net::Seed& seed);
  ~SharedDraws();
  SharedDraws(const SharedDraws&) = delete;
  SharedDraws& operator=(const SharedDraws&) = delete;
  const net::SharedRandom& random() const { return random_; }

 private:
  World& world_;
  net::SharedRandom random_;
};

// Whether a battle that ended undecided this way is saved as it stood, as any
// battle whose window is closed: a player left, the connection was lost. Not
// when the two games disagreed or a side sent what cannot be taken: then
// neither side keeps anything of it.
bool KeepsTheBattle(net::EndCause cause);
// What the player is told then.
std::string NotSavedText();
// The game's end without the battle-end save.
void LeaveUnsaved(World& world);

// Takes the lock on this player's own character before its files are read to
// go to the other side, as the start sequence takes it; a character without a
// folder has nothing to guard.
void LockOwnCharacter(World& world, const std::string& name);

// Runs `leave` when the game ends, once, for as long as the returned guard lives.
std::shared_ptr<void> WhenGameEnds(tk::Application& app, std::function<void()> leave);

}  // namespace velloran
