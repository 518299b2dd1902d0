// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A character's seven slots with their items; the one the game takes marked;
// items made, edited and deleted; the totals as the equipment step makes them.
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "workshop/items.h"
#include "workshop/session.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace workshop::ui {

class BattleStartView;
class Boxes;

class ItemsPage : public QWidget {
  Q_OBJECT
 public:
  ItemsPage(Session& session, Boxes& boxes, QWidget* parent = nullptr);
  // Shows the session's character's slots, keeping the place the maker was at.
  void show();
  // Selects a slot (by folder) and, when given, one of its items.
  void select(const std::string& slotFolder, const std::string& item = {});

  QTreeWidget& tree() { return *tree_; }
  QPushButton& add() { return *add_; }
  QPushButton& edit() { return *edit_; }
  QPushButton& remove() { return *remove_; }
  // «Надеть»: the item chosen worn instead of the slot's first (see PlanWearing).
  QPushButton& wear() { return *wear_; }
  BattleStartView& start() { return *start_; }
  const QLabel& hint() const { return *hint_; }

 signals:
  void changed();

 private:
  void selectionChanged();
  const SlotView* selectedView() const;
  const velloran::EquipmentSlot* selectedSlot() const;
  const ItemEntry* selectedItem() const;
  void makeItem();
  void editItem();
  void deleteItem();
  void wearItem();

  Session& session_;
  Boxes& boxes_;
  QTreeWidget* tree_;
  QPushButton* add_;
  QPushButton* edit_;
  QPushButton* remove_;
  QPushButton* wear_;
  QLabel* hint_;
  BattleStartView* start_;
};

}  // namespace workshop::ui
