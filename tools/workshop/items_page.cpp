// SPDX-License-Identifier: GPL-3.0-or-later
#include "items_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

#include "battle_start_view.h"
#include "boxes.h"
#include "desktop/text.h"
#include "item_dialog.h"
#include "look.h"
#include "pictures.h"
#include "workshop/battle_start.h"
#include "workshop/shown.h"

namespace workshop::ui {

using velloran::desktop::toQt;
using velloran::desktop::withLineFeeds;

namespace {
// Shows a character's equipment as a tree of slots with their items, and makes, edits, wears and
// deletes items. Each tree row carries two numbers, its slot's index in session_.equipment() and
// the item's index within that slot, and the selected...() methods turn them back into pointers
// into the session's data. The tree must therefore be rebuilt with show() whenever the equipment
// changes. After an action the page emits changed(), and making, editing and wearing then pick the
// item by name, which works only if the receiver has refreshed the session and the tree by then.
constexpr int SlotRole = Qt::UserRole;
constexpr int ItemRole = Qt::UserRole + 1;  // index into the slot's items, -1 for the slot's row
}  // namespace

ItemsPage::ItemsPage(Session& session, Boxes& boxes, QWidget* parent)
    : QWidget(parent),
      session_(session),
      boxes_(boxes),
      tree_(new QTreeWidget(this)),
      add_(new QPushButton(QStringLiteral("Новый предмет…"), this)),
      edit_(new QPushButton(QStringLiteral("Изменить…"), this)),
      remove_(new QPushButton(QStringLiteral("Удалить…"), this)),
      wear_(new QPushButton(QStringLiteral("Надеть"), this)),
      hint_(new QLabel(this)),
      start_(new BattleStartView(this)) {
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({QStringLiteral("Ячейка и предмет"), QStringLiteral("В игре")});
  tree_->setIconSize(QSize(33, 40));
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  hint_->setWordWrap(true);
  hint_->setFrameShape(QFrame::StyledPanel);
  hint_->setMinimumHeight(80);
  hint_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add_);
  buttons->addWidget(edit_);
  buttons->addWidget(remove_);
  buttons->addWidget(wear_);
  buttons->addStretch();
  auto* left = new QVBoxLayout;
  left->addWidget(tree_, 1);
  left->addLayout(buttons);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Подсказка ячейки в игре:"), this));
  right->addWidget(hint_);
  right->addWidget(start_, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 3);
  layout->addLayout(right, 2);

  connect(tree_, &QTreeWidget::currentItemChanged, this, &ItemsPage::selectionChanged);
  // A double click on a slot's own row finds no item and starts no editing; editItem() itself
  // refuses when the character is read-only.
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (selectedItem()) editItem();
  });
  connect(add_, &QPushButton::clicked, this, &ItemsPage::makeItem);
  connect(edit_, &QPushButton::clicked, this, &ItemsPage::editItem);
  connect(remove_, &QPushButton::clicked, this, &ItemsPage::deleteItem);
  connect(wear_, &QPushButton::clicked, this, &ItemsPage::wearItem);
  // No row is current yet, so this puts the buttons and the hint into their state for no
  // selection.
  selectionChanged();
}

void ItemsPage::show() {
  const QTreeWidgetItem* current = tree_->currentItem();
  // The place is remembered as numbers because clear() deletes the tree items, and current must
  // not be used after it. With nothing current, the defaults 0 and -1 lead to the first slot's own
  // row.
  const int slotWas = current ? current->data(0, SlotRole).toInt() : 0;
  const int itemWas = current ? current->data(0, ItemRole).toInt() : -1;
  tree_->clear();
  // An empty name means no character is chosen: the tree stays empty and a note takes the place of
  // the battle values.
  if (session_.name().empty()) {
    start_->showNote(QStringLiteral("Выберите персонажа."));
    selectionChanged();
    return;
  }
  const std::vector<SlotView>& views = session_.equipment();
  const BattleStart& start = session_.start();
  start_->show(start);
  // Rows are added in the order of the equipment, so a top-level row number equals the slot's
  // index; select() relies on this. The same index is used for start.hints, which must have an
  // entry for each slot.
  for (std::size_t i = 0; i < views.size(); ++i) {
    const SlotView& slot = views[i];
    auto* row = new QTreeWidgetItem(tree_);
    row->setText(0, toQt(SlotHeading(slot)));
    row->setFont(0, headingFont(17));
    row->setText(1, slot.items.empty() ? QStringLiteral("пусто") : QString());
    row->setData(0, SlotRole, static_cast<int>(i));
    // -1 marks a slot's own row, so that selectedItem() returns null for it.
    row->setData(0, ItemRole, -1);
    for (std::size_t k = 0; k < slot.items.size(); ++k) {
      const ItemEntry& item = slot.items[k];
      auto* child = new QTreeWidgetItem(row);
      child->setText(0, toQt(item.name));
      // Read as the game reads it, as much as the slot's frame shows.
      child->setIcon(0, QIcon(pixmapOf(ReadItemPicture(session_.data(), session_.name(), item.picture, slot.width,
                                                       slot.height, pictureBudget()))));
      child->setText(1, toQt(ItemState(item, start.hints[i], start)));
      child->setToolTip(1, child->text(1));
      // Worn items stand out in bold in both columns.
      if (item.equipped) {
        QFont bold = child->font(0);
        bold.setBold(true);
        child->setFont(0, bold);
        child->setFont(1, bold);
      }
      child->setData(0, SlotRole, static_cast<int>(i));
      child->setData(0, ItemRole, static_cast<int>(k));
    }
  }
  tree_->expandAll();
  // Keep the place the player was at.
  if (auto* slotRow = tree_->topLevelItem(slotWas)) {
    QTreeWidgetItem* target = slotRow;
    // If item 2 of three was deleted, two are left and 2 is out of range, so the slot's row is
    // chosen. If item 0 was deleted, the one that moved up to 0 is chosen.
    if (itemWas >= 0 && itemWas < slotRow->childCount()) target = slotRow->child(itemWas);
    tree_->setCurrentItem(target);
  }
  // Called directly as well, because the buttons and the hint must be brought up to date even when
  // no row was made current above.
  selectionChanged();
}

// Finds the slot by its folder and then the item by name. An unknown item leaves the slot's row
// current, and an unknown slot leaves the selection as it was.
void ItemsPage::select(const std::string& slotFolder, const std::string& item) {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = tree_->topLevelItem(i);
    // The row number is used as an index into the equipment, which holds only while the tree
    // matches the session's present data.
    const SlotView& slot = session_.equipment()[static_cast<std::size_t>(i)];
    if (slot.slot->folder != slotFolder) continue;
    tree_->setCurrentItem(row);
    for (int k = 0; k < row->childCount(); ++k)
      if (slot.items[static_cast<std::size_t>(k)].name == item) tree_->setCurrentItem(row->child(k));
  }
}

// Works for a slot's row and an item's row alike, since both carry SlotRole. The pointer leads
// into the session's equipment and must not be kept once that is reloaded.
const SlotView* ItemsPage::selectedView() const {
  const QTreeWidgetItem* current = tree_->currentItem();
  if (!current || session_.equipment().empty()) return nullptr;
  return &session_.equipment()[static_cast<std::size_t>(current->data(0, SlotRole).toInt())];
}

const velloran::EquipmentSlot* ItemsPage::selectedSlot() const {
  const SlotView* view = selectedView();
  return view ? view->slot : nullptr;
}

const ItemEntry* ItemsPage::selectedItem() const {
  const QTreeWidgetItem* current = tree_->currentItem();
  if (!current || session_.equipment().empty()) return nullptr;
  const int item = current->data(0, ItemRole).toInt();
  // A slot's own row carries -1, so here it counts as no item selected.
  if (item < 0) return nullptr;
  return &session_.equipment()[static_cast<std::size_t>(current->data(0, SlotRole).toInt())]
              .items[static_cast<std::size_t>(item)];
}

void ItemsPage::selectionChanged() {
  const velloran::EquipmentSlot* slot = selectedSlot();
  const bool readOnly = session_.readOnly();
  add_->setEnabled(!readOnly && slot);
  edit_->setEnabled(!readOnly && selectedItem());
  remove_->setEnabled(!readOnly && selectedItem());
  const ItemEntry* item = selectedItem();
  // Planned here only to learn whether the item can be worn, and if not, to put the reason in the
  // button's tooltip; wearItem() makes its own plan when pressed. An item being selected implies a
  // view, so selectedView() can be dereferenced.
  const auto plan = item ? std::optional(PlanWearing(*selectedView(), *item)) : std::nullopt;
  wear_->setEnabled(!readOnly && plan && !plan->problem);
  wear_->setToolTip(plan && plan->problem ? toQt(*plan->problem) : QString());
  // Past this point a slot is selected, which means the tree has a current item, so current can be
  // used below without a test.
  if (!slot) {
    hint_->clear();
    return;
  }
  const QTreeWidgetItem* current = tree_->currentItem();
  hint_->setText(
      withLineFeeds(SlotHint(session_.start().hints[static_cast<std::size_t>(current->data(0, SlotRole).toInt())])));
}

void ItemsPage::makeItem() {
  const velloran::EquipmentSlot* slot = selectedSlot();
  if (!slot || session_.readOnly()) return;
  // The null item tells the editor that a new one is being made; editItem() passes the selected
  // entry instead.
  ItemDialog dialog(ItemEditor(session_.data(), session_.name(), *slot, nullptr), boxes_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The name is taken from the dialog's editor, as it is known only after the player has typed it.
  const std::string made = dialog.editor().name();
  emit changed();
  select(std::string(slot->folder), made);
}

void ItemsPage::editItem() {
  const velloran::EquipmentSlot* slot = selectedSlot();
  const ItemEntry* item = selectedItem();
  if (!slot || !item || session_.readOnly()) return;
  ItemDialog dialog(ItemEditor(session_.data(), session_.name(), *slot, item), boxes_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Read from the editor and not from item: the player may have renamed it, and item points into
  // data that a receiver of changed() may reload.
  const std::string edited = dialog.editor().name();
  emit changed();
  select(std::string(slot->folder), edited);
}

void ItemsPage::wearItem() {
  const SlotView* view = selectedView();
  const ItemEntry* item = selectedItem();
  if (!view || !item || session_.readOnly()) return;
  // One plan serves both the question and WearItem(), so what the player confirms is what is
  // carried out.
  const WearPlan plan = PlanWearing(*view, *item);
  if (plan.problem) {
    boxes_.error(this, toQt(*plan.problem));
    return;
  }
  // What will be done, said before it is.
  if (!boxes_.confirm(this, toQt(WearQuestion(*item, plan)))) return;
  // Copied because item points into the session's equipment.
  const std::string name = item->name;
  try {
    WearItem(session_.data(), session_.name(), *view->slot, name, plan);
  } catch (const std::exception& e) {
    boxes_.error(this, toQt(e.what()));
  }
  // The folder is copied before changed() is emitted, since view may no longer be valid once the
  // receivers have run.
  const std::string slot(view->slot->folder);
  // Sent after a failure too, so receivers can bring the page in line with whatever state the
  // attempt left.
  emit changed();
  // Wearing can give the item another name, so it is looked up by the plan's. If no item has that
  // name, as may happen after a failure, the slot's row is chosen.
  select(slot, plan.newName);
}

void ItemsPage::deleteItem() {
  const velloran::EquipmentSlot* slot = selectedSlot();
  const ItemEntry* item = selectedItem();
  if (!slot || !item || session_.readOnly()) return;
  // The copy serves the question and the deletion without depending on the session's entry.
  const std::string name = item->name;
  if (!boxes_.confirm(this,
                      QStringLiteral("Удалить предмет «%1»? Он будет перенесён в папку .deleted.").arg(toQt(name))))
    return;
  try {
    DeleteItem(session_.data(), session_.name(), *slot, name);
  } catch (const std::exception& e) {
    boxes_.error(this, toQt(e.what()));
  }
  // Sent whether or not the deletion worked. No select() follows, as the item's name is gone on
  // success; show() finds a place from the remembered row numbers.
  emit changed();
}

}  // namespace workshop::ui
