// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/session.h"

namespace workshop {

// editor_ is built from data_, not from the parameter, which has been moved from by then. This
// relies on data_ being declared before editor_.
Session::Session(std::filesystem::path data) : data_(std::move(data)), editor_(data_) {}

void Session::open(const std::string& name) {
  editor_.open(name);
  readPages();
}

void Session::readPages() {
  const std::string& hero = editor_.name();
  // Taken before the pages are read, so that a change landing during the reading still differs
  // from the stamp at the next recheck().
  stamp_ = hero.empty() ? std::string() : FolderStamp(data_, hero);
  equipment_.clear();
  start_ = {};
  battles_.clear();
  battlesProblem_.clear();
  if (hero.empty() || !editor_.entry()) return;
  equipment_ = ReadEquipment(data_, hero);
  start_ = PreviewBattleStart(data_, hero);
  // Only a chronicle that cannot be read is caught here: the other pages stay shown, with battles_
  // empty and the reason kept.
  try {
    battles_ = ReadHeroBattles(data_, hero);
  } catch (const std::exception& e) {
    battlesProblem_ = e.what();
  }
}

std::optional<BattleStart> Session::characterStart() const {
  if (!editor_.dirty()) return start_;
  const auto overrides = editor_.previewOverrides();
  if (!overrides) return std::nullopt;
  return PreviewBattleStart(data_, editor_.name(), *overrides);
}

bool Session::recheck() {
  if (editor_.name().empty()) return false;
  if (FolderStamp(data_, editor_.name()) == stamp_) return false;
  // The editor goes first, because readPages() asks it for the name and the entry.
  editor_.reload();
  readPages();
  return true;
}

void Session::save() {
  editor_.save();
  readPages();
}

void Session::itemsChanged() { readPages(); }

}  // namespace workshop
